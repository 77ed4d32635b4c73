// The autostart entry written for the program's path: GLib, which most
// desktops start autostart entries with, reads the entry and its Exec line
// back as exactly the program's path and "/zmien", and our own reader agrees.
// A path may be refused (one holding "=", control characters or bytes that
// are not UTF-8), but only then.
//
// Input: the program's path below "/".
#include "fields.h"
#include "posix/autostart_folder.h"

#include <glib.h>

#include <memory>
#include <string>
#include <vector>

using fuzzing::Check;

namespace {

template <typename T, void (*Free)(T*)>
struct GFree {
    void operator()(T* pointer) const { Free(pointer); }
};
using KeyFile = std::unique_ptr<GKeyFile, GFree<GKeyFile, g_key_file_free>>;
using Text = std::unique_ptr<char, GFree<void, g_free>>;
using Error = std::unique_ptr<GError, GFree<GError, g_error_free>>;

bool MayBeRefused(const std::string& path)
{
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '=' || ((byte < 0x20 || byte == 0x7F) && c != '\t' && c != '\n' && c != '\r'))
            return true;
    }
    return !g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr);
}

// The words GLib runs for an Exec line: field codes expanded (only "%%"
// belongs in ours), then split by GLib's shell rules.
std::vector<std::string> GlibArguments(const std::string& exec)
{
    std::string expanded;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] == '%' && i + 1 < exec.size()) {
            Check(exec[++i] == '%', "the Exec line holds a field code", exec);
        }
        expanded += exec[i];
    }
    int count = 0;
    char** words = nullptr;
    GError* failure = nullptr;
    const bool parsed = g_shell_parse_argv(expanded.c_str(), &count, &words, &failure);
    const Error error(failure);
    Check(parsed, "GLib cannot split the Exec line", exec);
    std::vector<std::string> arguments(words, words + count);
    g_strfreev(words);
    return arguments;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = "/" + std::string(reinterpret_cast<const char*>(data), size);
    if (path.find('\0') != std::string::npos)
        return 0;
    const std::vector<std::string> command{path, "/zmien"};
    const std::string folder = fuzzing::ScratchFolder();
    const platform::posix::AutostartFolder autostart(folder);
    if (!autostart.Write("Morvelant", command)) {
        Check(MayBeRefused(path), "an ordinary program path was refused", path);
        return 0;
    }

    const std::string entry = folder + "/Morvelant.desktop";
    const KeyFile file(g_key_file_new());
    GError* failure = nullptr;
    const bool loaded = g_key_file_load_from_file(file.get(), entry.c_str(), G_KEY_FILE_NONE, &failure);
    Error error(failure);
    Check(loaded, "GLib refuses the entry", error ? error->message : "");
    failure = nullptr;
    const Text exec(g_key_file_get_string(file.get(), "Desktop Entry", "Exec", &failure));
    error.reset(failure);
    Check(exec != nullptr, "GLib cannot read the Exec line", error ? error->message : "");

    std::vector<std::string> arguments = GlibArguments(exec.get());
    // GLib looks up the program named first before undoing "%%"; a path with
    // "%" runs through env, which then runs the path.
    if (!arguments.empty() && arguments.front() == "env") {
        arguments.erase(arguments.begin());
        Check(!arguments.empty() && arguments.front().starts_with('/')
                  && arguments.front().find('=') == std::string::npos,
              "env would not run the program", exec.get());
    } else {
        int count = 0;
        char** words = nullptr;
        Check(g_shell_parse_argv(exec.get(), &count, &words, nullptr) && words[0] == path,
              "GLib looks up another program than the path", exec.get());
        g_strfreev(words);
    }
    Check(arguments == command, "GLib runs other arguments", exec.get());
    Check(autostart.Command("Morvelant") == command, "the entry reads back as another command", exec.get());
    return 0;
}
