#pragma once

namespace core {

// The autostart entry "Morvelant": the executable, by its full path, with the
// switch "/zmien", so that the system starts a change run at each log-on.

// Writes the entry, replacing an older one. Raises "Failed to set data for
// 'Morvelant'" when it cannot be written.
void RegisterAutostart();

// Deletes the entry; reports nothing, whether there was one or not.
void RemoveAutostart();

} // namespace core
