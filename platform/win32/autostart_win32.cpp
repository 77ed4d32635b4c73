#include "platform/autostart.h"

#include "win32/registry_win32.h"

#include <windows.h>

namespace platform {

namespace {

// The system starts the values of the Run key at each log-on: those of the
// local machine's for every user, those of the current user's for that user.
// A program run without elevation, as Windows runs every program its users
// start, may write only the user's.
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// An argument as the system's command-line parser reads it back: in double
// quotes when it is empty or holds blanks or quotes, a quote inside escaped
// by a backslash, and the backslashes before a quote or the closing quote
// doubled.
std::string QuotedArgument(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

// Refused: the user may not write the key (access denied).
enum class Written { Yes, Refused, No };

Written WriteRunValue(RegistryRoot root, const std::string& name, const std::string& commandLine)
{
    const auto key = CreateRegistryKey(root, kRunKey);
    if (!key || !key->SetString(name, commandLine))
        return LastRegistryError() == ERROR_ACCESS_DENIED ? Written::Refused : Written::No;
    key->Flush();
    return Written::Yes;
}

void DeleteRunValue(RegistryRoot root, const std::string& name)
{
    if (const auto key = OpenRegistryKey(root, kRunKey))
        key->DeleteValue(name);
}

} // namespace

bool WriteAutostartEntry(const std::string& name, const std::string& program, const std::vector<std::string>& arguments)
{
    // The program's path always in quotes, which no Windows path holds, so
    // that its blanks cannot split it.
    std::string commandLine = "\"" + program + "\"";
    for (const std::string& argument : arguments) {
        commandLine += ' ';
        commandLine += QuotedArgument(argument);
    }
    // One entry starts one change run at a log-on: the machine's where it may
    // be written, and then none of the user's; else the user's, unless the
    // machine's already starts this very command.
    const Written machine = WriteRunValue(RegistryRoot::LocalMachine, name, commandLine);
    if (machine == Written::No)
        return false;
    if (machine == Written::Yes || ReadRegistryString(RegistryRoot::LocalMachine, kRunKey, name) == commandLine) {
        DeleteRunValue(RegistryRoot::CurrentUser, name);
        return true;
    }
    return WriteRunValue(RegistryRoot::CurrentUser, name, commandLine) == Written::Yes;
}

void DeleteAutostartEntry(const std::string& name)
{
    DeleteRunValue(RegistryRoot::LocalMachine, name);
    DeleteRunValue(RegistryRoot::CurrentUser, name);
}

} // namespace platform
