/*
 * Starts the servers a test needs, a D-Bus daemon and an Xvfb display, as child processes held by
 * the objects. Each server prints its address or display number on its standard output, and
 * FirstLineOf waits for that line, so a constructor that returns has a name clients can connect
 * to.
 */
#include "session.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace testing_support {

using platform::posix::ChildProcess;
using platform::posix::Stream;

std::string FirstLineOf(const ChildProcess& process, const char* what)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    if (!process)
        throw std::runtime_error(std::string(what) + " could not be started");
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd{process.OutputFd(), POLLIN, 0};
        poll(&fd, 1, 100);
        char c = 0;
        const ssize_t got = read(process.OutputFd(), &c, 1);
        // End of output means no line can follow, so the wait stops early; a failed read is tried
        // again until the deadline.
        if (got == 0)
            break;
        if (got < 0)
            continue;
        if (c == '\n')
            return line;
        line += c;
    }
    throw std::runtime_error(std::string(what) + " did not start");
}

PrivateBus::PrivateBus()
    : daemon_(ChildProcess::Start({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, Stream::Capture))
{
    address_ = FirstLineOf(daemon_, "dbus-daemon");
}

namespace {

std::vector<std::string> XvfbCommand(int width, int height, int depth, std::size_t addressSpaceBytes)
{
    std::vector<std::string> command;
    // prlimit sets the limit and then runs the rest of the command in its own process, so the
    // child is still Xvfb itself. Zero means no limit.
    if (addressSpaceBytes > 0)
        command = {"prlimit", "--as=" + std::to_string(addressSpaceBytes)};
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    // With -displayfd Xvfb picks a free display number and writes it to descriptor 1, so displays
    // running side by side do not clash.
    for (const char* argument : {"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0"})
        command.emplace_back(argument);
    command.push_back(screen);
    return command;
}

} // namespace

VirtualDisplay::VirtualDisplay(int width, int height, int depth, std::size_t addressSpaceBytes)
    : server_(ChildProcess::Start(XvfbCommand(width, height, depth, addressSpaceBytes), Stream::Capture))
{
    // Xvfb writes the bare number: "99" becomes ":99".
    name_ = ":" + FirstLineOf(server_, "Xvfb");
}

platform::posix::ProcessResult VirtualDisplay::RootWindowRgb() const
{
    // By its full path: tests may take PATH away from the program they run.
    return platform::posix::RunProcess(
        {"/usr/bin/import", "-display", name_, "-window", "root", "-depth", "8", "rgb:-"}, std::chrono::seconds(20));
}

} // namespace testing_support
