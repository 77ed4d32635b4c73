#pragma once

#include "platform/file.h"

#include <string>
#include <string_view>
#include <vector>

namespace core {

// The kinds of picture file, told apart by the extension of their name.
enum class PictureKind { Unknown, Bitmap, Jpeg, Icon, Metafile };

// The extension of the path's last name: the text after its last "."; empty
// when the name has none.
std::string_view PictureExtension(std::string_view path);

// The kind PictureExtension names, in any letter case: "bmp"; "jpg" and
// "jpeg"; "ico"; "wmf" and "emf".
PictureKind PictureKindOf(std::string_view path);

// Opens a picture for reading, others may read it meanwhile but not write it.
// Raises "Cannot open file "%s". %s" with the path and the system's message.
platform::FilePtr OpenPictureFile(const std::string& path);

// The whole file, opened as OpenPictureFile does.
std::vector<char> ReadPictureFile(const std::string& path);

} // namespace core
