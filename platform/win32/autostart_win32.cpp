#include "platform/autostart.h"

#include "platform/registry.h"

namespace platform {

namespace {

// Values under the local machine's Run key are started for every user.
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

} // namespace

bool WriteAutostartEntry(const std::string& name, const std::string& commandLine)
{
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
