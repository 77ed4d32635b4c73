// The JPEG-to-bitmap conversion side by side with libjpeg-turbo's own
// `djpeg -bmp` on a photo-sized picture: each runs as a child process, timed
// on the wall clock, its peak memory read from the kernel's accounting.
// Goals: at most half djpeg's time, at most 8 MB of peak memory.
//   convert_bench [ROUNDS]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
};

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Runs a program with its argument vector (no shell) and waits for it.
Run RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) != child)
        throw std::runtime_error("cannot wait for " + arguments[0]);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed");
    return {std::chrono::duration<double>(end - start).count(), Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
            usage.ru_maxrss};
}

// One contender's runs; the median time stands for them, the highest peak.
struct Contender {
    Contender(const char* name, std::vector<std::string> arguments) : name(name), arguments(std::move(arguments)) {}

    const char* name;
    std::vector<std::string> arguments;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    long peakKilobytes = 0;

    void RunOnce()
    {
        const Run run = RunProgram(arguments);
        seconds.push_back(run.seconds);
        cpuSeconds.push_back(run.cpuSeconds);
        peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
    }
    double MedianSeconds() const { return Median(seconds); }
    double PeakMegabytes() const { return static_cast<double>(peakKilobytes) / 1024.0; }
    void Print() const
    {
        std::printf("  %-22s %8.3f s %8.3f s %10.1f MB\n", name, MedianSeconds(), Median(cpuSeconds), PeakMegabytes());
    }

    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "morvelant-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() { fs::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        const TempFolder folder;
        const std::string photo = (folder / "photo.jpg").string();
        // Smooth shapes with grain, as a camera gives, at 6000 x 4000.
        RunProgram({"convert", "-size", "1500x1000", "-seed", "7", "plasma:fractal", "-resize", "6000x4000!",
                    "-attenuate", "0.3", "+noise", "Gaussian", "-quality", "90", photo});
        std::printf("6000 x 4000 JPEG of %.1f MB; %d rounds, each contender once per round\n",
                    static_cast<double>(fs::file_size(photo)) / (1024.0 * 1024.0), rounds);

        const std::string djpegBitmap = (folder / "djpeg.bmp").string();
        const std::string ours24 = (folder / "ours24.bmp").string();
        const std::string ours32 = (folder / "ours32.bmp").string();
        Contender djpeg{"djpeg -bmp (24 bpp)", {"djpeg", "-bmp", "-outfile", djpegBitmap, photo}};
        Contender at24{"ours, 24 bpp", {MORVELANT_CONVERTER, photo, ours24, "24"}};
        Contender at32{"ours, 32 bpp", {MORVELANT_CONVERTER, photo, ours32, "32"}};
        // Interleaved, so that the disk's and the cache's moods hit all alike.
        for (int i = 0; i < rounds; ++i) {
            for (Contender* contender : {&djpeg, &at24, &at32})
                contender->RunOnce();
        }

        std::printf("  %-22s %10s %10s %13s\n", "", "wall", "cpu", "peak memory");
        for (const Contender* contender : {&djpeg, &at24, &at32})
            contender->Print();
        std::printf("time ratio   24 bpp %.2fx, 32 bpp %.2fx djpeg's (goal <= 0.5x)\n",
                    at24.MedianSeconds() / djpeg.MedianSeconds(), at32.MedianSeconds() / djpeg.MedianSeconds());
        std::printf("memory ratio 24 bpp %.3fx, 32 bpp %.3fx djpeg's; peak %.1f MB / %.1f MB (goal <= 8 MB)\n",
                    at24.PeakMegabytes() / djpeg.PeakMegabytes(), at32.PeakMegabytes() / djpeg.PeakMegabytes(),
                    at24.PeakMegabytes(), at32.PeakMegabytes());
        // Same decoder, same default settings: the pixels must agree.
        const std::string theirs = ReadFile(djpegBitmap);
        const std::string ours = ReadFile(ours24);
        const bool same = theirs.size() == ours.size() && theirs.compare(54, std::string::npos, ours, 54) == 0;
        std::printf("24 bpp pixels identical to djpeg's: %s\n", same ? "yes" : "NO");
        return same ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
