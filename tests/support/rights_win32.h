#pragma once

// What Windows lets a user who is not elevated do, made real in the tests'
// own Wine prefix, which runs every program elevated and gives its registry
// keys and folders no security of Windows' own.

#include "win32/unique_handle.h"

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// The security Windows gives the local machine's Run key: Users may read
// it, Administrators and SYSTEM change it.
extern const char* const kRunKeySecurity;

// The security Windows gives the user's own Run key: he, Administrators and
// SYSTEM may change it.
std::string UserRunKeySecurity();

// The security Windows gives the root of drive C:: Authenticated Users may
// add folders there but not files, Administrators and SYSTEM anything.
extern const char* const kDriveRootSecurity;

// A security descriptor made from its text form (SDDL).
std::vector<BYTE> SecurityFromText(const char* sddl);

// A token of this program's user as Windows gives it to the programs of a
// standard user, and of an administrator who does not elevate them: the
// Administrators group only to deny access, and no privileges.
platform::UniqueHandle StandardUserToken(TOKEN_TYPE type);

// This thread acts as a standard user while the object lives.
class AsStandardUser {
public:
    AsStandardUser();
    ~AsStandardUser();
    AsStandardUser(const AsStandardUser&) = delete;
    AsStandardUser& operator=(const AsStandardUser&) = delete;

    bool acting() const { return acting_; }

private:
    bool acting_ = false;
};

// Gives a registry key (created when missing) the access list of `sddl`
// while the object lives, then the one it had.
class KeySecurity {
public:
    KeySecurity(HKEY root, const std::string& subKey, const char* sddl);
    ~KeySecurity();
    KeySecurity(const KeySecurity&) = delete;
    KeySecurity& operator=(const KeySecurity&) = delete;

    bool applied() const { return applied_; }

private:
    HKEY key_ = nullptr; // opened to change the access list, whatever the new one allows
    std::vector<BYTE> previous_;
    bool applied_ = false;
};

// Denies everyone adding files to a folder while the object lives; deleting
// stays allowed. Wine keeps a folder's security as its Unix permissions, so
// there the folder loses its write permissions.
class NoNewFiles {
public:
    explicit NoNewFiles(const std::string& folder);
    ~NoNewFiles();
    NoNewFiles(const NoNewFiles&) = delete;
    NoNewFiles& operator=(const NoNewFiles&) = delete;

    bool applied() const { return applied_; }

private:
    std::string folder_;
    std::vector<BYTE> previous_;
    bool applied_ = false;
};

} // namespace testing_support
