/*
 * Starts child programs, measures them and condenses their runs into the figures the benchmarks
 * print. Both RunProgram overloads end in RunWith and differ in the environment they hand over.
 * Contender::RunOnce stores each result, from which the medians and the peak are taken. A run that
 * cannot start or ends with another status throws, so it never enters the samples.
 */
#include "side_by_side.h"

#include "support/sandbox.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

// 2 s and 500000 microseconds give 2.5.
double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// The pointers borrow the strings' buffers, so `strings` must outlive the result and stay
// unchanged. The closing null marks the end for posix_spawnp.
std::vector<char*> Pointers(const std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (const std::string& text : strings)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

Run RunWith(const std::vector<std::string>& arguments, char** environment, int expectedStatus)
{
    std::vector<char*> argv = Pointers(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // The error comes back as the return value, not in errno. A name without a slash is looked up
    // in PATH.
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child, where getrusage would add up those of all children
    // waited for.
    if (wait4(child, &status, 0, &usage) != child)
        throw std::runtime_error("cannot wait for " + arguments[0]);
    const auto end = std::chrono::steady_clock::now();
    // A child ended by a signal has no exit status and counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus)
        throw std::runtime_error(arguments[0] + " failed");
    return {std::chrono::duration<double>(end - start).count(), Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
            usage.ru_maxrss};
}

} // namespace

Run RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int status)
{
    std::vector<char*> envp = Pointers(environment);
    return RunWith(arguments, envp.data(), status);
}

Run RunProgram(const std::vector<std::string>& arguments, int status)
{
    return RunWith(arguments, environ, status);
}

// Sorts its own copy, so the caller's order stays. Of an even count it takes the upper middle
// value: 4, 1, 3, 2 gives 3. `values` must not be empty, so a contender has to run before it
// prints.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Contender::Contender(const char* name, std::vector<std::string> arguments, std::vector<std::string> environment)
    : name(name), arguments(std::move(arguments)), environment(std::move(environment))
{
}

void Contender::RunOnce()
{
    // An empty vector means inheriting this process's environment, not starting with none.
    const Run run = environment.empty() ? RunProgram(arguments, status) : RunProgram(arguments, environment, status);
    seconds.push_back(run.seconds);
    cpuSeconds.push_back(run.cpuSeconds);
    peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
}

void Contender::PrintHeading()
{
    // The widths match Print's columns: 10 is 8 digits and " s", 13 is 10 digits and " MB".
    std::printf("  %-38s %10s %10s %13s\n", "", "wall", "cpu", "peak memory");
}

void Contender::Print() const
{
    std::printf("  %-38s %8.3f s %8.3f s %10.1f MB\n", name, MedianSeconds(), MedianCpuSeconds(), PeakMegabytes());
}

void UseOffscreenPlatform(const testing_support::Sandbox& folder)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // Unlike the two variables above, a runtime folder already set is kept.
    if (!std::getenv("XDG_RUNTIME_DIR"))
        setenv("XDG_RUNTIME_DIR", RuntimeFolder(folder).c_str(), 1);
}

std::string RuntimeFolder(const testing_support::Sandbox& folder)
{
    const std::string runtime = folder / "runtime";
    std::filesystem::create_directories(runtime);
    // `replace` sets exactly the owner's rights, whatever the umask gave. Repeated calls are fine,
    // as an existing folder is no error.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    return runtime;
}

void MakePhoto(const std::string& path)
{
    // The fixed seed is there to repeat the same picture. Noise is added after the enlargement, so
    // the grain stays pixel-sized; "!" forces the exact size.
    RunProgram({"convert", "-size", "1500x1000", "-seed", "7", "plasma:fractal", "-resize", "6000x4000!", "-attenuate",
                "0.3", "+noise", "Gaussian", "-quality", "90", path});
}

} // namespace bench
