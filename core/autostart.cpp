/*
 * Writes and deletes the log-on entry under one shared name, so that removal finds what
 * registration wrote; only a failed write raises.
 */
#include "core/autostart.h"

#include "core/error.h"
#include "platform/autostart.h"
#include "platform/system.h"

namespace core {

namespace {

const char kEntryName[] = "Morvelant";

} // namespace

void RegisterAutostart()
{
    if (!platform::WriteAutostartEntry(kEntryName, platform::ExecutablePath(), {"/zmien"}))
        throw Error(FormatMessage("Failed to set data for '%s'", {kEntryName}));
}

void RemoveAutostart()
{
    platform::DeleteAutostartEntry(kEntryName);
}

} // namespace core
