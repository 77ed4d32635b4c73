#include "environment.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

const char* const kNewFileLineEnd = "\r\n";

void SetEnvironment(const std::string& name, const std::optional<std::string>& value)
{
    // An empty value removes the variable.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
}

std::string MakeTemporaryFolder()
{
    char folder[MAX_PATH];
    if (GetTempPathA(MAX_PATH, folder) == 0)
        throw std::runtime_error("no temporary folder");
    char name[MAX_PATH];
    // GetTempFileName makes a file of a unique name; the folder takes its place.
    if (GetTempFileNameA(folder, "mvt", 0, name) == 0 || !DeleteFileA(name) || !CreateDirectoryA(name, nullptr))
        throw std::runtime_error("cannot create a sandbox folder");
    return name;
}

} // namespace testing_support
