/*
 * Runs the desktop harness as a child process and turns what it prints into a usable session. The
 * constructor starts it, and AwaitReady puts each NAME=value line into this process's environment
 * until the line "ready" comes. Restart signals the same child and reads its next set of lines the
 * same way; the destructor takes the variables back before it ends the child. Pixel starts the
 * harness program afresh for one point, and AwaitColours repeats that until the screen matches.
 * TwoColourBitmap needs no session: it builds a picture file's bytes in memory.
 */
#include "desktop_session.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

using platform::posix::ChildProcess;
using platform::posix::RunProcess;
using platform::posix::Stream;

namespace {

// Starting Plasma or GNOME Shell takes a while on two cores.
constexpr std::chrono::seconds kStartLimit(150);

// The next line the harness writes, or nothing when it ended first.
bool NextLine(int fd, std::string& line)
{
    line.clear();
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        // Waiting in steps of 100 ms lets the loop look at the deadline again while the harness is
        // silent.
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        // One byte at a time, so that nothing past the newline is taken from the pipe: the next
        // call, perhaps after a Restart, begins exactly at the next line.
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0)
            return false;
        if (c == '\n')
            return true;
        line += c;
    }
    throw std::runtime_error("the desktop harness did not start its desktop in time");
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

std::string Hex(std::uint32_t colour)
{
    // Six digits and the closing zero take seven bytes; the zeros in front are kept, so 0xFF
    // becomes "0000ff".
    char text[8];
    std::snprintf(text, sizeof text, "%06x", colour);
    return text;
}

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size)
{
    // Lowest byte first: 54 in four bytes becomes 36 00 00 00, and the colour 0x204060 in three
    // becomes 60 40 20, the order of a BMP pixel.
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

DesktopSession::DesktopSession(const std::string& desktop, int outputs)
    : harness_(ChildProcess::Start({DESKTOP_HARNESS, "serve", desktop, std::to_string(outputs)}, Stream::Capture,
                                   Stream::Capture))
{
    if (!harness_)
        throw std::runtime_error("cannot start " DESKTOP_HARNESS);
    if (AwaitReady())
        return;
    // Zero reads as a normal exit with code 0, so if Wait stores no status the constructor throws
    // below instead of reporting a skip.
    int status = 0;
    harness_.Wait(std::chrono::seconds(10), status);
    const std::string errors = ReadAll(harness_.ErrorsFd());
    // Exit code 77 means that the desktop cannot run here, which is no failure: the constructor
    // returns with the reason kept. Any other end throws.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        // The reason is what follows the last "skipped: ", nine characters long; without that mark
        // it is the whole error output.
        skipReason_ = errors.substr(errors.rfind("skipped: ") == std::string::npos ? 0 : errors.rfind("skipped: ") + 9);
        while (!skipReason_.empty() && skipReason_.back() == '\n')
            skipReason_.pop_back();
        return;
    }
    throw std::runtime_error("the desktop " + desktop + " did not start: " + errors);
}

DesktopSession::~DesktopSession()
{
    // Latest first, so that each variable ends as it was before the session.
    while (!environment_.empty())
        environment_.pop_back();
    if (!harness_)
        return;
    // The harness ends its desktop's processes on SIGTERM.
    kill(harness_.pid(), SIGTERM);
    int status = 0;
    harness_.Wait(std::chrono::seconds(30), status);
}

bool DesktopSession::AwaitReady()
{
    std::string line;
    while (NextLine(harness_.OutputFd(), line)) {
        if (line == "ready")
            return true;
        const auto equals = line.find('=');
        // Split at the first '=', so a value may hold more of them, as a bus address does. After a
        // Restart a repeated name gets a second ScopedEnv, whose saved value is the one the first
        // had set.
        environment_.push_back(std::make_unique<ScopedEnv>(line.substr(0, equals), line.substr(equals + 1)));
    }
    return false;
}

void DesktopSession::Restart()
{
    // The child and its pipe stay the same, so AwaitReady reads on after the earlier "ready" and
    // needs a new one.
    kill(harness_.pid(), SIGUSR1);
    if (!AwaitReady())
        throw std::runtime_error("the desktop did not start again: " + ReadAll(harness_.ErrorsFd()));
}

std::uint32_t DesktopSession::Pixel(int x, int y) const
{
    const auto result = RunProcess({DESKTOP_HARNESS, "pixel", std::to_string(x), std::to_string(y)},
                                   std::chrono::seconds(20));
    if (!result.Succeeded())
        throw std::runtime_error(result.Describe("the screen's reader"));
    return static_cast<std::uint32_t>(std::stoul(result.output, nullptr, 16));
}

bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        // Taken as signed numbers, since an unsigned difference would wrap: 0x20 against 0x30
        // gives -16, which is within a tolerance of 20.
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > tolerance || -difference > tolerance)
            return false;
    }
    return true;
}

std::string AwaitColours(const DesktopSession& desktop, const std::vector<ColourAt>& points, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::string first;
        for (const ColourAt& point : points) {
            const std::uint32_t seen = desktop.Pixel(point.x, point.y);
            if (!NearColour(seen, point.colour)) {
                std::ostringstream text;
                text << "at " << point.x << "," << point.y << " the screen showed " << Hex(seen) << ", not "
                     << Hex(point.colour);
                first = text.str();
                break;
            }
        }
        // Tested only after a round, so the points are looked at even with a limit of zero, and
        // the text returned describes the latest round.
        if (first.empty() || std::chrono::steady_clock::now() >= deadline)
            return first;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::string TwoColourBitmap(int width, int height, std::uint32_t left, std::uint32_t right)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    std::string bytes = "BM";
    // The pixels start after 54 bytes: a file header of 14 and an information header of 40.
    PutLittleEndian(bytes, static_cast<std::uint32_t>(54 + rowSize * height), 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 54, 4);
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 24, 2);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(rowSize * height), 4);
    for (int i = 0; i < 4; ++i)
        PutLittleEndian(bytes, 0, 4);
    for (int y = 0; y < height; ++y) {
        // With an odd width the right colour gets the extra column: of 5 columns, 0 and 1 are left
        // and 2 to 4 right.
        for (int x = 0; x < width; ++x)
            PutLittleEndian(bytes, x < width / 2 ? left : right, 3); // blue, green, red
        bytes.append(static_cast<std::size_t>(rowSize - width * 3), '\0');
    }
    return bytes;
}

} // namespace testing_support
