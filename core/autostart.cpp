#include "autostart.h"

#include "error.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace core {

namespace {

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kValueName[] = "Morvelant";

} // namespace

void RegisterAutostart()
{
    const auto key = platform::CreateRegistryKey(platform::RegistryRoot::LocalMachine, kRunKey);
    const std::string data = "\"" + platform::ExecutablePath() + "\" /zmien";
    if (!key || !key->SetString(kValueName, data))
        throw Error(FormatMessage("Failed to set data for '%s'", {kValueName}));
    key->Flush();
}

void RemoveAutostart()
{
    const auto key = platform::OpenRegistryKey(platform::RegistryRoot::LocalMachine, kRunKey);
    if (key)
        key->DeleteValue(kValueName);
}

} // namespace core
