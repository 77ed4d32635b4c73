/*
 * Builds a disposable home for one copy of the program and redirects this test process's own
 * environment into it, so that children started afterwards inherit the redirection. Tests
 * construct the sandbox, write settings, start the program, wait for it, then read settings and
 * captured streams back. The free functions supply dates, placeholder text and strace command
 * lines for those tests.
 */
#include "program_sandbox.h"

#include "platform/profile.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>

namespace testing_support {

namespace fs = std::filesystem;

ProgramSandbox::ProgramSandbox(const std::optional<std::string>& display)
{
    // Must come first: the copies below need the folder to exist.
    fs::create_directories(sandbox / "app");
    fs::copy_file(MORVELANT_PROGRAM, Program());
    // The window module goes beside the copy, where the program has one.
    if (const fs::path module = MORVELANT_WINDOW_MODULE; !module.empty())
        fs::copy_file(module, fs::path(sandbox / "app") / module.filename());
    // Qt wants its runtime folder private to the user.
    fs::create_directories(sandbox / "runtime");
    // Replacing sets the mode to exactly 0700, whatever the umask left.
    fs::permissions(sandbox / "runtime", fs::perms::owner_all, fs::perm_options::replace);

    // No display gives offscreen and no DISPLAY; "" gives neither variable; ":7" gives xcb with
    // DISPLAY=:7.
    const std::pair<const char*, std::optional<std::string>> variables[]{
        {"HOME", sandbox / "home"},
        {"XDG_CONFIG_HOME", sandbox / "config"},
        {"XDG_DATA_HOME", sandbox / "data"},
        {"XDG_CACHE_HOME", sandbox / "cache"},
        {"XDG_RUNTIME_DIR", sandbox / "runtime"},
        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
        {"QT_QPA_PLATFORM", !display           ? std::optional<std::string>("offscreen")
                            : display->empty() ? std::nullopt
                                               : std::optional<std::string>("xcb")},
        {"DISPLAY", display && !display->empty() ? display : std::nullopt},
        {"XDG_SESSION_TYPE", std::nullopt},
        // Nothing that names a desktop: the program then has no wallpaper
        // service to call and says so instead of changing the machine's.
        {"XDG_CURRENT_DESKTOP", std::nullopt},
        {"DESKTOP_SESSION", std::nullopt},
        {"KDE_SESSION_VERSION", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"SWAYSOCK", std::nullopt},
        {"HYPRLAND_INSTANCE_SIGNATURE", std::nullopt},
    };
    // The overrides last as long as this object; a ScopedEnv a test makes later can still set one
    // of these names anew.
    for (const auto& [name, value] : variables)
        environment_.push_back(std::make_unique<ScopedEnv>(name, value));
}

// From 1 to 31. Tests take it before and after a run, since midnight may pass in between.
int TodaysDay()
{
    const std::time_t now = std::time(nullptr);
    return std::localtime(&now)->tm_mday;
}

std::string Replaced(std::string text, const std::string& placeholder, const std::string& value)
{
    // The search resumes behind the inserted value, so a value holding the placeholder is not
    // expanded again: "{a}{a}" with "{a}1" for "{a}" gives "{a}1{a}1". An empty placeholder would
    // match forever.
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// The path must stay the one SettingsPath() gives, which Setting() reads.
void ProgramSandbox::WriteSettings(const std::string& text) const
{
    sandbox.Write("app/morvelant.ini", text);
}

std::optional<std::string> ProgramSandbox::Setting(const char* section, const char* key) const
{
    // A default no settings file can hold, since values are single lines.
    constexpr const char* kMissing = "\n";
    std::string value = platform::ReadIniString(section, key, kMissing, 4096, SettingsPath());
    if (value == kMissing)
        return std::nullopt;
    // An entry read as empty text is returned as "", distinct from a missing one.
    return value;
}

platform::posix::ChildProcess ProgramSandbox::Start(const std::vector<std::string>& arguments,
                                                    platform::posix::Stream output) const
{
    std::vector<std::string> argv{Program()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return platform::posix::ChildProcess::Start(argv, output, platform::posix::Stream::Capture);
}

namespace {

// Reads up to end of file or an error. On a pipe that means waiting until the writers have closed
// it, so call it once the program has ended; what was read is gone for a second call.
std::string ReadAll(int fd)
{
    std::string text;
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

} // namespace

bool StraceCanTrace()
{
    // strace passes on the exit status of what it runs, and true exits with 0.
    return platform::posix::RunProcess({"strace", "-o", "/dev/null", "true"}).Succeeded();
}

std::vector<std::string> Traced(const std::string& traceFile, const std::vector<std::string>& extra,
                                const std::vector<std::string>& argv)
{
    std::vector<std::string> command{"strace", "-f", "-qq", "-y", "-o", traceFile};
    // Options go before the program, since strace takes everything from the first non-option on as
    // the command.
    command.insert(command.end(), extra.begin(), extra.end());
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

std::string ErrorsOf(const platform::posix::ChildProcess& program)
{
    return ReadAll(program.ErrorsFd());
}

std::string OutputOf(const platform::posix::ChildProcess& program)
{
    return ReadAll(program.OutputFd());
}

} // namespace testing_support
