/*
 * Runs other programs without a shell, collects what they print and puts the result into words.
 * Start spawns the child with its streams on pipes or /dev/null, and the object then owns a
 * process that must be reaped through Wait or Kill, or given up through Detach. RunProcess drives
 * one child from start to end, alternating between draining the pipes and checking for exit until
 * a deadline. The process id doubles as the ownership mark: it goes back to -1 as soon as the
 * child is reaped, moved or detached.
 */
#include "posix/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform::posix {

namespace {

using Clock = std::chrono::steady_clock;

// Enough for any answer the desktops' tools give; more is read and dropped.
constexpr std::size_t kMaxCollected = 1 << 20;

// Ties init and destroy to the scope, so that Start releases the attributes on its failure return
// as well.
struct SpawnAttributes {
    posix_spawnattr_t value;
    SpawnAttributes() { posix_spawnattr_init(&value); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
};

struct SpawnActions {
    posix_spawn_file_actions_t value;
    SpawnActions() { posix_spawn_file_actions_init(&value); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&value); }
};

// Both ends close on exec; the child gets its end through dup2.
bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd = UniqueFd(fds[0]);
    writeEnd = UniqueFd(fds[1]);
    return true;
}

// Part milliseconds are cut off and a passed deadline gives 0, so callers can take 0 as "time is
// up" and hand the result to poll, where a negative number would mean waiting without end.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Reads what is there without blocking; false at the end of the stream.
bool ReadAvailable(int fd, std::string& into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            // Reading goes on past the limit because a full pipe would block the child. The size
            // is checked before appending, so the text can exceed the limit by up to 4095 bytes.
            if (into.size() < kMaxCollected)
                into.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // EAGAIN means the pipe is empty but still open. A read of 0 or another error ends the
        // stream for the caller.
        return got < 0 && errno == EAGAIN;
    }
}

// The first line that is not empty once trailing blanks and carriage returns are cut: "\r\nNo
// display \nbye" skips the first line and gives "No display". Empty when there is none.
std::string FirstLine(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            return line;
        start = end + 1;
    }
    return {};
}

} // namespace

ChildProcess::~ChildProcess()
{
    Kill();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), startError_(other.startError_), output_(std::move(other.output_)),
      errors_(std::move(other.errors_))
{
    other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    // Without this check, assigning an object to itself would kill its own child.
    if (this != &other) {
        Kill();
        pid_ = other.pid_;
        startError_ = other.startError_;
        output_ = std::move(other.output_);
        errors_ = std::move(other.errors_);
        other.pid_ = -1;
    }
    return *this;
}

ChildProcess ChildProcess::Start(const std::vector<std::string>& argv, Stream output, Stream errors)
{
    ChildProcess child;
    if (argv.empty()) {
        child.startError_ = EINVAL;
        return child;
    }
    // These pointers refer to the caller's strings, which outlive the spawn call. The list has to
    // end in a null pointer.
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(&actions.value, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    UniqueFd childOutput;
    UniqueFd childErrors;
    const auto route = [&](Stream stream, int target, UniqueFd& ours, UniqueFd& theirs) {
        // A pipe that cannot be made is no failure of the start: the stream then goes to /dev/null
        // and nothing is captured from it.
        if (stream == Stream::Capture && MakePipe(ours, theirs)) {
            posix_spawn_file_actions_adddup2(&actions.value, theirs.get(), target);
            return;
        }
        posix_spawn_file_actions_addopen(&actions.value, target, "/dev/null", O_WRONLY, 0);
    };
    route(output, STDOUT_FILENO, child.output_, childOutput);
    route(errors, STDERR_FILENO, child.errors_, childErrors);

    // A session of its own: no terminal signals reach it, and its whole group
    // can be ended at once. Signal handling starts from the defaults.
    SpawnAttributes attributes;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so a caller that ignores SIGPIPE, for one, would
    // otherwise pass that on to the program.
    for (const int signal : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes.value, &none);
    posix_spawnattr_setsigdefault(&attributes.value, &defaults);
    posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // The error comes back as the return value, not through errno.
    const int error = posix_spawnp(&pid, arguments[0], &actions.value, &attributes.value, arguments.data(), environ);
    if (error != 0) {
        child.startError_ = error;
        child.output_ = UniqueFd();
        child.errors_ = UniqueFd();
        return child;
    }
    child.pid_ = pid;
    // Only our read ends stop blocking. The child's write ends are separate open files, so its own
    // writes still block as programs expect.
    for (UniqueFd* fd : {&child.output_, &child.errors_}) {
        if (*fd)
            fcntl(fd->get(), F_SETFL, fcntl(fd->get(), F_GETFL) | O_NONBLOCK);
    }
    return child;
}

// False means not reaped, whether through timeout or error, and the child stays owned. A limit of
// 0 checks once without sleeping.
bool ChildProcess::Wait(std::chrono::milliseconds limit, int& status)
{
    if (pid_ <= 0)
        return false;
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Once reaped, the id may be given to another process, so a later Kill must not use
            // it.
            pid_ = -1;
            return true;
        }
        if (done < 0 && errno != EINTR)
            return false;
        const int left = MillisecondsLeft(deadline);
        if (left == 0)
            return false;
        // With no descriptors this is a plain sleep: a limit of 25 ms sleeps about 10, 10 and 5.
        poll(nullptr, 0, left < 10 ? left : 10);
    }
}

void ChildProcess::Kill()
{
    if (pid_ <= 0)
        return;
    // The negative id names the whole group, which the child leads since it started its own
    // session. The check above matters here: an id of 0 would signal the caller's own group.
    kill(-pid_, SIGKILL);
    int status = 0;
    // Blocks until the child is reaped, so that no zombie stays behind; a signal merely restarts
    // the wait.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

// Clearing the id keeps the destructor from killing the process. Reaping it is now up to the
// caller, who gets -1 when there was no child.
pid_t ChildProcess::Detach()
{
    const pid_t pid = pid_;
    pid_ = -1;
    output_ = UniqueFd();
    errors_ = UniqueFd();
    return pid;
}

std::string ProcessResult::Describe(const std::string& program) const
{
    switch (outcome) {
    case Outcome::NotFound:
        return program + " is not installed";
    case Outcome::NotStarted:
        return program + " could not be started";
    case Outcome::TimedOut:
        return program + " did not finish in time and was stopped";
    case Outcome::Killed:
        return program + " was ended by a signal";
    case Outcome::Exited:
        break;
    }
    if (exitCode == 0)
        return program + " succeeded";
    // Error text is preferred to normal output, and the bare exit status is used only when both
    // are blank.
    std::string reason = FirstLine(errors);
    if (reason.empty())
        reason = FirstLine(output);
    if (reason.empty())
        reason = "exit status " + std::to_string(exitCode);
    return program + " failed: " + reason;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds limit)
{
    ProcessResult result;
    ChildProcess child = ChildProcess::Start(argv, Stream::Capture, Stream::Capture);
    if (!child) {
        result.outcome = child.StartError() == ENOENT ? ProcessResult::Outcome::NotFound
                                                      : ProcessResult::Outcome::NotStarted;
        return result;
    }
    const auto deadline = Clock::now() + limit;
    bool outputOpen = child.OutputFd() >= 0;
    bool errorsOpen = child.ErrorsFd() >= 0;
    for (;;) {
        // Until the program ends: a program may leave a helper behind that
        // keeps the pipes open, so the end of the streams is not waited for.
        pollfd fds[2] = {{child.OutputFd(), POLLIN, 0}, {child.ErrorsFd(), POLLIN, 0}};
        // poll skips negative descriptors. An ended stream left in the set would make it return at
        // once each time and turn the loop into a busy one.
        if (!outputOpen)
            fds[0].fd = -1;
        if (!errorsOpen)
            fds[1].fd = -1;
        const int left = MillisecondsLeft(deadline);
        // The 20 ms cap bounds how late an exit is noticed while the pipes are silent. The result
        // can be ignored because the reads do not block.
        poll(fds, 2, left < 20 ? left : 20);
        if (outputOpen)
            outputOpen = ReadAvailable(child.OutputFd(), result.output);
        if (errorsOpen)
            errorsOpen = ReadAvailable(child.ErrorsFd(), result.errors);
        int status = 0;
        if (child.Wait(std::chrono::milliseconds(0), status)) {
            // The program may have written more between the last read and its exit, so the pipes
            // are drained once again.
            if (outputOpen)
                ReadAvailable(child.OutputFd(), result.output);
            if (errorsOpen)
                ReadAvailable(child.ErrorsFd(), result.errors);
            if (WIFEXITED(status)) {
                result.outcome = ProcessResult::Outcome::Exited;
                result.exitCode = WEXITSTATUS(status);
            } else {
                result.outcome = ProcessResult::Outcome::Killed;
            }
            return result;
        }
        // Checked after the exit test, so a program that ends just at the deadline still counts as
        // finished. Output collected before a timeout stays in the result.
        if (MillisecondsLeft(deadline) == 0) {
            child.Kill();
            result.outcome = ProcessResult::Outcome::TimedOut;
            return result;
        }
    }
}

} // namespace platform::posix
