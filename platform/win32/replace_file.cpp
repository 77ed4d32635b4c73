/*
 * Looks at the target's attributes to choose between a plain move, a refusal and ReplaceFileA.
 */
#include "win32/replace_file.h"

#include <windows.h>

namespace platform {

bool ReplaceWith(const std::string& target, const std::string& replacement)
{
    const DWORD attributes = GetFileAttributesA(target.c_str());
    // Without MOVEFILE_REPLACE_EXISTING the move fails if the name was taken after the check.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return MoveFileExA(replacement.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return ReplaceFileA(target.c_str(), replacement.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr);
}

} // namespace platform
