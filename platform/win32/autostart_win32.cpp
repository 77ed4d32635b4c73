#include "platform/autostart.h"

#include "platform/registry.h"

namespace platform {

namespace {

// Values under the local machine's Run key are started for every user.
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

} // namespace

bool WriteAutostartEntry(const std::string& name, const std::string& program, const std::vector<std::string>& arguments)
{
    // The program's path always in quotes, which no Windows path holds, so
    // that its blanks cannot split it.
    std::string commandLine = "\"" + program + "\"";
    for (const std::string& argument : arguments)
        commandLine += " " + QuotedArgument(argument);
    const auto key = CreateRegistryKey(RegistryRoot::LocalMachine, kRunKey);
    if (!key || !key->SetString(name, commandLine))
        return false;
    key->Flush();
    return true;
}

void DeleteAutostartEntry(const std::string& name)
{
    if (const auto key = OpenRegistryKey(RegistryRoot::LocalMachine, kRunKey))
        key->DeleteValue(name);
}

} // namespace platform
