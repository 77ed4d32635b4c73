#pragma once

#include "posix/unique_fd.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform::posix {

// Where a started program's standard output or error goes.
enum class Stream { Discard, Capture };

// A program started from an argument vector (never a shell), in a process
// group of its own. Unless Detach() is called, the group is killed and the
// program reaped when the object ends.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // Looks the program up in PATH. On failure the object is empty and
    // StartError() holds the errno value (ENOENT for a missing program).
    static ChildProcess Start(const std::vector<std::string>& argv, Stream output = Stream::Discard,
                              Stream errors = Stream::Discard);

    explicit operator bool() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    int StartError() const { return startError_; }
    int OutputFd() const { return output_.get(); }
    int ErrorsFd() const { return errors_.get(); }

    // Waits up to `limit` for the program to end; true when it has, with its
    // wait status in `status`.
    bool Wait(std::chrono::milliseconds limit, int& status);
    // Kills the program's process group and reaps the program.
    void Kill();
    // Leaves the program running on its own; returns its process id.
    pid_t Detach();

private:
    pid_t pid_ = -1;
    int startError_ = 0;
    UniqueFd output_;
    UniqueFd errors_;
};

struct ProcessResult {
    enum class Outcome { Exited, NotFound, NotStarted, TimedOut, Killed };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;
    std::string output;
    std::string errors;

    bool Succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
    // What went wrong, as one short line for the user, naming the program:
    // "gsettings is not installed", "swaymsg failed: <its first error line>".
    std::string Describe(const std::string& program) const;
};

// Runs a program to its end, collecting what it writes, and kills it when it
// takes longer than `limit`. Its input is /dev/null.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace platform::posix
