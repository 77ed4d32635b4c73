/*
 * Gives the tests environment variables and temporary folders through POSIX calls.
 */
#include "environment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

const char* const kNewFileLineEnd = "\n";

void SetEnvironment(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

std::string MakeTemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "morvelant-test-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, so the string itself becomes the
    // new folder's path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a sandbox folder");
    return pattern;
}

} // namespace testing_support
