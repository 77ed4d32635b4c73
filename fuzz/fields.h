#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fuzzing {

// A fuzz input read as fields separated by NUL bytes, so that seeds are
// written as plain text and the fuzzer can grow or cut each field.
class Fields {
public:
    Fields(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    // The next field, or nothing once the input is used up.
    std::optional<std::string> Next()
    {
        if (done_)
            return std::nullopt;
        const auto end = rest_.find('\0');
        std::string field(rest_.substr(0, end));
        if (end == std::string_view::npos)
            done_ = true;
        else
            rest_.remove_prefix(end + 1);
        return field;
    }

    std::string Next(std::string_view otherwise)
    {
        auto field = Next();
        return field ? std::move(*field) : std::string(otherwise);
    }

private:
    std::string_view rest_;
    bool done_ = false;
};

// Fuzz targets check properties; a broken one ends the run with the input
// that broke it and says which.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});

inline void Check(bool holds, std::string_view what, std::string_view detail = {})
{
    if (!holds)
        Fail(what, detail);
}

// A folder of the target's own (a sandbox), removed when the target ends.
const std::string& ScratchFolder();

} // namespace fuzzing
