/*
 * Gives a test a folder and environment variables that are put back when the object holding them
 * ends. Paths pass between functions as UTF-8 strings, and PathOf and Utf8 convert them where
 * std::filesystem takes or gives one.
 */
#include "sandbox.h"

#include "environment.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace testing_support {

Sandbox::Sandbox()
{
    path_ = PathOf(MakeTemporaryFolder());
}

Sandbox::~Sandbox()
{
    // Every step of the clean-up reports here instead of throwing, as a destructor must not throw.
    std::error_code error;
    // Tests may leave folders without write or search permission behind.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // A folder is opened up while the iterator stands on it, before the increment goes into
        // it. Links are left out, since permissions() would follow them out of the sandbox.
        if (it->is_directory(error) && !it->is_symlink(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(path_, error);
}

std::string Sandbox::operator/(std::string_view name) const
{
    return Utf8((path_ / PathOf(name)).make_preferred());
}

std::string Sandbox::Write(std::string_view name, std::string_view contents) const
{
    const std::filesystem::path file = (path_ / PathOf(name)).make_preferred();
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as given; on Windows text mode would turn LF into CRLF.
    std::ofstream(file, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return Utf8(file);
}

std::string Native(std::string path)
{
    std::replace(path.begin(), path.end(), '/', platform::kPathSeparator);
    return path;
}

std::string AsWritten(std::string_view text)
{
    std::string written;
    for (const char c : text) {
        if (c == '\n')
            written += kNewFileLineEnd;
        else
            written += c;
    }
    return written;
}

std::filesystem::path PathOf(std::string_view utf8)
{
    return std::u8string(utf8.begin(), utf8.end());
}

std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(PathOf(path), std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
{
    // Copied before the variable changes, since getenv's pointer may not outlive that. An unset
    // variable leaves previous_ empty, so the destructor removes it again.
    if (const char* previous = std::getenv(name_.c_str()))
        previous_ = previous;
    SetEnvironment(name_, value);
}

ScopedEnv::~ScopedEnv()
{
    SetEnvironment(name_, previous_);
}

} // namespace testing_support
