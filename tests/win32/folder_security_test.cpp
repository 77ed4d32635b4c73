// The check that decides where the settings and the converted bitmap go,
// against the security Windows gives its folders, for a standard user and
// an elevated one. Wine keeps a folder's security only as its Unix
// permissions, which cannot let a user add folders but not files, so the
// check is given the descriptors as the system reads them from a folder.
#include "support/rights_win32.h"
#include "win32/folder_security.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct SecurityCase {
    const char* name;
    const char* security;
    bool standardUser;
    bool denied;
};

void PrintTo(const SecurityCase& row, std::ostream* out)
{
    *out << row.name;
}

class FolderSecurity : public testing::TestWithParam<SecurityCase> {};

TEST_P(FolderSecurity, DeniesAddingFilesAsTheUsersTokenMeetsIt)
{
    std::vector<BYTE> descriptor = testing_support::SecurityFromText(GetParam().security);
    ASSERT_FALSE(descriptor.empty());
    std::optional<testing_support::AsStandardUser> standard;
    if (GetParam().standardUser) {
        ASSERT_TRUE(standard.emplace().acting());
    }
    EXPECT_EQ(platform::SecurityDeniesAddingFiles(descriptor.data()), GetParam().denied);
}

INSTANTIATE_TEST_SUITE_P(Win32, FolderSecurity, testing::Values(
    SecurityCase{"DriveRootDeniesAStandardUser", testing_support::kDriveRootSecurity, true, true},
    SecurityCase{"DriveRootLetsAnElevatedUserAddFiles", testing_support::kDriveRootSecurity, false, false},
    SecurityCase{"UsersFolderLetsAStandardUserAddFiles", "O:SYG:SYD:(A;OICI;FA;;;AU)", true, false},
    SecurityCase{"FolderTakingFilesButNoFoldersLetsHimAddFiles", "O:SYG:SYD:(A;;0x2;;;AU)", true, false}
), [](const auto& info) { return std::string(info.param.name); });

} // namespace
