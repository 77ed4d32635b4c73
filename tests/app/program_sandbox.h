#pragma once

#include "posix/process.h"
#include "support/sandbox.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The built program copied into a sandbox folder with its settings file
// beside it, started with every folder it writes to inside the sandbox and no
// desktop session, session bus or Wayland compositor to reach: whatever it
// does stays in the sandbox. Without a display named it runs on Qt's
// offscreen platform; given one (":N"), on that X server; given kNoDisplay,
// with no display and no Qt platform that needs none, as from a terminal
// without one.
class ProgramSandbox {
public:
    static constexpr const char* kNoDisplay = "";

    explicit ProgramSandbox(const std::optional<std::string>& display = std::nullopt);

    std::string Program() const { return sandbox / "app/morvelant"; }
    std::string SettingsPath() const { return Program() + ".ini"; }
    std::string RegistryPath() const { return sandbox / "config/morvelant/registry.reg"; }
    std::string BitmapPath() const { return sandbox / "data/morvelant/tapeta.bmp"; }
    std::string AutostartEntryPath() const { return sandbox / "config/autostart/Morvelant.desktop"; }

    void WriteSettings(const std::string& text) const;
    // A value of the settings file, nothing when it is missing.
    std::optional<std::string> Setting(const char* section, const char* key) const;

    // Standard error is captured; standard output only when asked.
    platform::posix::ChildProcess Start(const std::vector<std::string>& arguments,
                                        platform::posix::Stream output = platform::posix::Stream::Discard) const;

    Sandbox sandbox;

private:
    std::vector<std::unique_ptr<ScopedEnv>> environment_;
};

// The day of the month of the local date, as a change run records it.
int TodaysDay();
// `text` with every `placeholder` in it replaced by `value`.
std::string Replaced(std::string text, const std::string& placeholder, const std::string& value);

// Whether strace can trace a process here (a container may forbid it).
bool StraceCanTrace();
// `argv` run under strace, which follows its children and writes each call,
// with the files its descriptors name, to `traceFile`; `extra` are further
// strace options.
std::vector<std::string> Traced(const std::string& traceFile, const std::vector<std::string>& extra,
                                const std::vector<std::string>& argv);

// What the program wrote on its standard error, for a failure's message.
std::string ErrorsOf(const platform::posix::ChildProcess& program);
// What it wrote on its standard output, when captured.
std::string OutputOf(const platform::posix::ChildProcess& program);

} // namespace testing_support
