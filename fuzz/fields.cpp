/*
 * Reports a broken property on stderr and aborts, and provides one scratch folder, created on
 * first use and shared by later calls.
 */
#include "fields.h"

#include "support/sandbox.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void Fail(std::string_view what, std::string_view detail)
{
    std::fprintf(stderr, "\n*** %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) {
        std::fprintf(stderr, "*** detail: ");
        for (const unsigned char c : detail) {
            // The backslash is escaped as well, so a "\x" in the output can only come from an
            // escaped byte.
            if (c >= 0x20 && c < 0x7F && c != '\\')
                std::fputc(c, stderr);
            else
                std::fprintf(stderr, "\\x%02x", c);
        }
        std::fputc('\n', stderr);
    }
    std::abort();
}

const std::string& ScratchFolder()
{
    static const testing_support::Sandbox scratch;
    static const std::string path = testing_support::Utf8(scratch.path());
    return path;
}

} // namespace fuzzing
