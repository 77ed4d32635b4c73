#include "win32/folder_security.h"

#include "per_user_settings.h"
#include "win32/unique_handle.h"

#include <vector>

namespace platform {

namespace {

// The token this thread acts with, for an access check.
UniqueHandle EffectiveToken()
{
    HANDLE opened = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_DUPLICATE | TOKEN_QUERY, TRUE, &opened)) {
        if (GetLastError() != ERROR_NO_TOKEN
            || !OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &opened))
            return nullptr;
    }
    const UniqueHandle token(opened);
    HANDLE duplicated = nullptr;
    if (!DuplicateToken(token.get(), SecurityImpersonation, &duplicated))
        return nullptr;
    return UniqueHandle(duplicated);
}

} // namespace

bool SecurityDeniesAddingFiles(PSECURITY_DESCRIPTOR descriptor)
{
    const UniqueHandle token = EffectiveToken();
    if (!token)
        return false;
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    if (!AccessCheck(descriptor, token.get(), FILE_ADD_FILE, &mapping, &privileges, &privilegesSize, &granted,
                     &allowed))
        return false;
    return !allowed;
}

// The program asks for no virtualisation (its manifest names an execution
// level), so Windows does not send its writes in a protected folder to a
// per-user copy: the program decides where its files go itself.
bool FolderDeniesWriting(const std::string& folder)
{
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION
                                       | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    GetFileSecurityA(folder.c_str(), parts, nullptr, 0, &size);
    std::vector<BYTE> descriptor(size);
    if (size == 0 || !GetFileSecurityA(folder.c_str(), parts, descriptor.data(), size, &size))
        return false;
    return SecurityDeniesAddingFiles(descriptor.data());
}

} // namespace platform
