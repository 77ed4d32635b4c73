#pragma once

#include "platform/file.h"

#include <string>
#include <vector>

namespace core {

// Opens a picture for reading, others may read it meanwhile but not write it.
// Raises "Cannot open file "%s". %s" with the path and the system's message.
platform::FilePtr OpenPictureFile(const std::string& path);

// The whole file, opened as OpenPictureFile does. Raises "Stream read error"
// when a read fails.
std::vector<char> ReadPictureFile(const std::string& path);

} // namespace core
