// What a standard user meets on Windows, for the checks of the whole program
// under Wine (scripts/test-windows-program.sh):
//   windows_rights run-key-security
//       gives the local machine's Run key the security Windows gives it
//   windows_rights standard-user COMMAND-LINE
//       runs the command line as Windows runs a standard user's program,
//       waits for it and ends with its status (1 when it could not start)
#include "support/rights_win32.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int GiveRunKeyItsSecurity()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, WRITE_DAC, &key)
        != ERROR_SUCCESS)
        return 1;
    std::vector<BYTE> security = testing_support::SecurityFromText(testing_support::kRunKeySecurity);
    const LONG result = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, security.data());
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? 0 : 1;
}

int RunAsStandardUser(std::string commandLine)
{
    const platform::UniqueHandle token = testing_support::StandardUserToken(TokenPrimary);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!token
        || !CreateProcessAsUserA(token.get(), nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &started)) {
        std::fprintf(stderr, "windows_rights: cannot start %s as a standard user (%lu)\n", commandLine.c_str(),
                     GetLastError());
        return 1;
    }
    const platform::UniqueHandle process(started.hProcess);
    const platform::UniqueHandle thread(started.hThread);
    DWORD status = 1;
    WaitForSingleObject(process.get(), INFINITE);
    GetExitCodeProcess(process.get(), &status);
    return static_cast<int>(status);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "run-key-security") == 0)
        return GiveRunKeyItsSecurity();
    if (argc == 3 && std::strcmp(argv[1], "standard-user") == 0)
        return RunAsStandardUser(argv[2]);
    std::fprintf(stderr, "usage: windows_rights run-key-security | standard-user COMMAND-LINE\n");
    return 2;
}
