#include "platform/file.h"

namespace platform {

int WriteFileAtomically(const std::string& path, std::string_view contents)
{
    AtomicFile file(path);
    if (file.error() == 0 && file.Write(contents))
        file.Commit();
    return file.error();
}

} // namespace platform
