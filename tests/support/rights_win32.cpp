/*
 * Changes what the running test may do, for the life of an object. KeySecurity turns SDDL text
 * into a binary descriptor with SecurityFromText and sets it on a registry key, AsStandardUser
 * puts a token from StandardUserToken on the current thread, and NoNewFiles adds a deny entry to a
 * folder's access list. Their constructors do not throw when a Windows call fails, so a test has
 * to ask acting() or applied(). The destructors take back only a change that was made.
 */
#include "support/rights_win32.h"

#include <aclapi.h>
#include <sddl.h>

namespace testing_support {

// P shuts out entries inherited from the parent key, CI hands an entry on to subkeys, and IO makes
// the creator owner's entry count for those subkeys alone.
const char* const kRunKeySecurity = "D:PAI(A;CI;KR;;;BU)(A;CI;KA;;;BA)(A;CI;KA;;;SY)(A;CIIO;GA;;;CO)(A;CI;KR;;;AC)";

// Authenticated Users: add folders (0x4) to the root itself, modify (0x1301bf)
// what is below it.
const char* const kDriveRootSecurity =
    "O:SYG:SYD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"
    "(A;;0x4;;;AU)(A;OICIIO;0x1301bf;;;AU)";

std::string UserRunKeySecurity()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return {};
    const platform::UniqueHandle token(opened);
    // Windows writes the structure and the SID it points to into this one buffer, hence the room
    // for the longest SID behind it.
    BYTE user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    char* sid = nullptr;
    if (!GetTokenInformation(token.get(), TokenUser, user, sizeof user, &size)
        || !ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid))
        return {};
    const std::string security = "D:PAI(A;CI;KA;;;" + std::string(sid) + ")(A;CI;KA;;;BA)(A;CI;KA;;;SY)(A;CI;KR;;;RC)";
    LocalFree(sid);
    return security;
}

std::vector<BYTE> SecurityFromText(const char* sddl)
{
    PSECURITY_DESCRIPTOR made = nullptr;
    ULONG size = 0;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &made, &size))
        return {};
    const auto* bytes = static_cast<const BYTE*>(made);
    // Copied into a vector so that the caller has nothing to free; an empty one means that the
    // text could not be converted.
    std::vector<BYTE> descriptor(bytes, bytes + size);
    LocalFree(made);
    return descriptor;
}

platform::UniqueHandle StandardUserToken(TOKEN_TYPE type)
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY, &opened))
        return nullptr;
    const platform::UniqueHandle process(opened);
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
        return nullptr;
    // A deny-only group still matches entries that deny access but no longer matches those that
    // grant it.
    SID_AND_ATTRIBUTES denyOnly{administrators, 0};
    HANDLE restricted = nullptr;
    if (!CreateRestrictedToken(process.get(), DISABLE_MAX_PRIVILEGE, 1, &denyOnly, 0, nullptr, 0, nullptr, &restricted))
        return nullptr;
    const platform::UniqueHandle filtered(restricted);
    HANDLE duplicated = nullptr;
    // The restricted token is a primary one like the process's own, while SetThreadToken takes
    // only an impersonation token; the copy gets the type asked for.
    if (!DuplicateTokenEx(filtered.get(), MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, type, &duplicated))
        return nullptr;
    return platform::UniqueHandle(duplicated);
}

AsStandardUser::AsStandardUser()
{
    const platform::UniqueHandle token = StandardUserToken(TokenImpersonation);
    // The thread keeps its own reference to the token, so the handle may close when the
    // constructor ends.
    acting_ = token && SetThreadToken(nullptr, token.get());
}

AsStandardUser::~AsStandardUser()
{
    // RevertToSelf works on the calling thread, so the object must be destroyed on the thread that
    // made it.
    if (acting_)
        RevertToSelf();
}

KeySecurity::KeySecurity(HKEY root, const std::string& subKey, const char* sddl)
{
    if (RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, READ_CONTROL | WRITE_DAC, nullptr, &key_, nullptr)
        != ERROR_SUCCESS) {
        key_ = nullptr;
        return;
    }
    DWORD size = 0;
    // With no room given, this call fails but reports the size the descriptor needs.
    RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
    previous_.resize(size);
    const std::vector<BYTE> descriptor = SecurityFromText(sddl);
    // The old list is read before the new one is set, so applied_ is true only when previous_
    // holds something to restore.
    applied_ = size > 0 && !descriptor.empty()
               && RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, previous_.data(), &size) == ERROR_SUCCESS
               && RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, const_cast<BYTE*>(descriptor.data()))
                      == ERROR_SUCCESS;
}

KeySecurity::~KeySecurity()
{
    if (applied_)
        RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, previous_.data());
    if (key_)
        RegCloseKey(key_);
}

NoNewFiles::NoNewFiles(const std::string& folder) : folder_(folder)
{
    DWORD size = 0;
    // Asks only for the size; the call below fetches the descriptor itself.
    GetFileSecurityA(folder_.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    previous_.resize(size);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL current = nullptr;
    if (size == 0 || !GetFileSecurityA(folder_.c_str(), DACL_SECURITY_INFORMATION, previous_.data(), size, &size)
        || !GetSecurityDescriptorDacl(previous_.data(), &present, &current, &defaulted))
        return;
    EXPLICIT_ACCESS_A deny{};
    deny.grfAccessPermissions = FILE_ADD_FILE;
    deny.grfAccessMode = DENY_ACCESS;
    deny.grfInheritance = NO_INHERITANCE;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    deny.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    deny.Trustee.ptstrName = const_cast<char*>("EVERYONE");
    PACL denying = nullptr;
    // Builds a new list from the current one with the deny entry in front, where it is met before
    // any entry that allows. `current` points into previous_, which stays unchanged for the
    // destructor.
    if (SetEntriesInAclA(1, &deny, current, &denying) != ERROR_SUCCESS)
        return;
    // Set on the folder alone: nothing below it changes.
    SECURITY_DESCRIPTOR descriptor;
    // The descriptor only points to the new list, which therefore must not be freed before
    // SetFileSecurityA has run.
    applied_ = InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)
               && SetSecurityDescriptorDacl(&descriptor, TRUE, denying, FALSE)
               && SetFileSecurityA(folder_.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
    LocalFree(denying);
}

NoNewFiles::~NoNewFiles()
{
    if (applied_)
        SetFileSecurityA(folder_.c_str(), DACL_SECURITY_INFORMATION, previous_.data());
}

} // namespace testing_support
