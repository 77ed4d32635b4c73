#pragma once

// What the benchmarks share: child programs timed side by side on the wall
// clock with their peak memory from the kernel's accounting, medians, and a
// photo-sized picture. Their temporary folders are the tests' sandboxes
// (support/sandbox.h).

#include <string>
#include <vector>

namespace testing_support {
class Sandbox;
}

namespace bench {

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
};

// Runs a program from its argument vector (no shell) with `environment`
// ("NAME=value" each) and its output sent to /dev/null, and waits for it.
// Throws unless it exits with `status`.
Run RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int status = 0);
// The same with this process's own environment.
Run RunProgram(const std::vector<std::string>& arguments, int status = 0);

double Median(std::vector<double> values);

// One contender's runs: the median time stands for them, the highest peak
// for their memory.
struct Contender {
    Contender(const char* name, std::vector<std::string> arguments, std::vector<std::string> environment = {});

    void RunOnce();
    double MedianSeconds() const { return Median(seconds); }
    double MedianCpuSeconds() const { return Median(cpuSeconds); }
    double PeakMegabytes() const { return static_cast<double>(peakKilobytes) / 1024.0; }
    // One line: name, median wall time, median processor time, peak memory.
    void Print() const;
    static void PrintHeading();

    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment; // empty: this process's own
    int status = 0;                       // each run's exit status
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    long peakKilobytes = 0;
};

// Qt's offscreen platform for the windows this process makes, with no
// session bus, and a runtime folder inside `folder` where none is set; so
// that the figures are the same with or without a display.
void UseOffscreenPlatform(const testing_support::Sandbox& folder);

// A runtime folder in `folder`, "runtime", open to its owner only, as Qt
// wants one.
std::string RuntimeFolder(const testing_support::Sandbox& folder);

// A 6000 x 4000 JPEG at quality 90 with smooth shapes and grain, as a camera
// gives, made by ImageMagick at `path`.
void MakePhoto(const std::string& path);

} // namespace bench
