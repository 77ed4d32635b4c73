#include "per_user_settings.h"
#include "platform/file.h"
#include "win32/unique_handle.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

namespace platform {

// The program asks for no virtualisation (its manifest names an execution
// level), so Windows does not send its writes in a protected folder to a
// per-user copy: the settings location does that itself.
bool FolderDeniesWriting(const std::string& folder)
{
    // The folder's security against the user's own token, as a write would
    // meet it; for a standard user, Program Files refuses to add files.
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION
                                       | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    GetFileSecurityA(folder.c_str(), parts, nullptr, 0, &size);
    std::vector<BYTE> descriptor(size);
    if (size == 0 || !GetFileSecurityA(folder.c_str(), parts, descriptor.data(), size, &size))
        return false;
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &opened))
        return false;
    const UniqueHandle processToken(opened);
    HANDLE duplicated = nullptr;
    if (!DuplicateToken(processToken.get(), SecurityImpersonation, &duplicated))
        return false;
    const UniqueHandle token(duplicated);
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    if (!AccessCheck(descriptor.data(), token.get(), FILE_ADD_FILE, &mapping, &privileges, &privilegesSize, &granted,
                     &allowed))
        return false;
    return !allowed;
}

namespace {

// The user's local application data: the settings name this machine's files.
std::string PerUserSettingsFolder()
{
    char folder[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return std::string(folder) + "\\Morvelant";
}

} // namespace

std::string PerUserSettingsPath()
{
    return PerUserSettingsFolder() + "\\morvelant.ini";
}

bool MakePerUserSettingsFolder()
{
    const std::string folder = PerUserSettingsFolder();
    CreateDirectoryA(folder.c_str(), nullptr);
    return IsDirectory(folder);
}

} // namespace platform
