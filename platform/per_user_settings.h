#pragma once

#include <string>

namespace platform {

// What each system tells the settings location (platform/settings_location.h).

// Whether the user may not add files to `folder`, as in the folder of a
// program installed for everyone (and, on Windows, the root of drive C:,
// where the converted bitmap belongs). A failure to find out is no denial: it
// shows at the first write, naming the file beside the program.
bool FolderDeniesWriting(const std::string& folder);

// The user's own copy of the settings file.
std::string PerUserSettingsPath();

// Creates the folder of PerUserSettingsPath(); true when it exists afterwards.
bool MakePerUserSettingsFolder();

} // namespace platform
