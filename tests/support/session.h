#pragma once

#include "posix/process.h"

#include <cstddef>
#include <string>

namespace testing_support {

// A D-Bus session bus of the test's own, ended with its services when the
// object goes. Services it starts on demand inherit the environment of the
// moment it is created (XDG_CONFIG_HOME and so on).
// The first line a starting helper writes to its captured output, waiting up
// to ten seconds for it; raises when none comes.
std::string FirstLineOf(const platform::posix::ChildProcess& process, const char* what);

class PrivateBus {
public:
    PrivateBus();
    const std::string& address() const { return address_; }

private:
    platform::posix::ChildProcess daemon_;
    std::string address_;
};

// An X server on a free display, ended when the object goes. -noreset keeps
// the root window's properties when the last client leaves. With
// `addressSpaceBytes`, the server may take no more address space than that.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height, int depth = 24, std::size_t addressSpaceBytes = 0);
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }
    pid_t pid() const { return server_.pid(); }
    // The root window's pixels as ImageMagick's import reads them: 8-bit red,
    // green and blue, top row first.
    platform::posix::ProcessResult RootWindowRgb() const;

private:
    platform::posix::ChildProcess server_;
    std::string name_;
};

} // namespace testing_support
