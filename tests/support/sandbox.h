#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// A temporary folder owned by one test, removed with everything in it.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a name below the sandbox, in UTF-8 and the system's separators.
    std::string operator/(std::string_view name) const;

    // Writes a file (and its folders) below the sandbox; returns its path.
    std::string Write(std::string_view name, std::string_view contents) const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);

// A path written with "/" in the system's own separator.
std::string Native(std::string path);

// A settings file's text, written with LF, as the system's profile functions
// write a file anew: Windows' end every line in CRLF.
std::string AsWritten(std::string_view text);

// Paths and UTF-8 text both ways, whatever the system's narrow encoding:
// MinGW's std::filesystem reads narrow strings byte for byte as characters.
std::filesystem::path PathOf(std::string_view utf8);
std::string Utf8(const std::filesystem::path& path);

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace testing_support
