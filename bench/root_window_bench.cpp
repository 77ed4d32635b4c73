// A whole change run on a bare X11 window manager - the program started with
// "/zmien" on a 1920 x 1080 virtual X screen, converting a 6000 x 4000 JPEG,
// stretching it onto the root window and ending - side by side with
// `feh --bg-scale` of the same JPEG, the tool such desktops use. Afterwards
// each sets the picture once more and the two screens are compared.
// Goals: the change run at most 0.7x feh's wall time and 0.5x its peak memory.
//   root_window_bench [ROUNDS]
#include "program_copy.h"
#include "side_by_side.h"
#include "support/sandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// An X server of the benchmark's own, ended with the object.
class VirtualScreen {
public:
    VirtualScreen()
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            throw std::runtime_error("cannot make a pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        std::vector<std::string> arguments{"Xvfb", "-displayfd", "3", "-noreset", "-nolisten",
                                           "tcp",  "-screen",    "0", size};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int error = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe[1]);
        std::string number;
        char c = 0;
        while (error == 0 && read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipe[0]);
        if (error != 0 || number.empty())
            throw std::runtime_error("cannot start Xvfb");
        name_ = ":" + number;
    }
    ~VirtualScreen()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The root window's pixels, 8 bits per channel.
std::string Screen(const testing_support::Sandbox& folder, const std::string& display)
{
    const std::string grab = folder / "screen.rgb";
    bench::RunProgram({"import", "-display", display, "-window", "root", "-depth", "8", "rgb:" + grab});
    return testing_support::ReadFile(grab);
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        const testing_support::Sandbox folder;
        const std::string photo = folder / "photo.jpg";
        bench::MakePhoto(photo);
        const VirtualScreen screen;
        std::printf("6000 x 4000 JPEG stretched on a %d x %d X screen; %d rounds, each contender once per round\n",
                    kScreenWidth, kScreenHeight, rounds);

        std::vector<std::string> environment = bench::ProgramEnvironment(folder, false);
        environment.push_back("DISPLAY=" + screen.name());
        bench::Contender feh{"feh --bg-scale", {"feh", "--no-fehbg", "--bg-scale", photo}, environment};
        bench::Contender change{
            "change run, stretched", {bench::InstallProgram(folder, "photo", photo), "/zmien"}, environment};
        // Interleaved, so that the machine's moods hit both alike. Each starts
        // with nothing left to write: the change run syncs what it writes.
        for (int i = 0; i < rounds; ++i) {
            for (bench::Contender* contender : {&feh, &change}) {
                sync();
                contender->RunOnce();
            }
        }

        bench::Contender::PrintHeading();
        for (const bench::Contender* contender : {&feh, &change})
            contender->Print();
        std::printf("time ratio     change run %.2fx feh's (goal <= 0.7x)\n",
                    change.MedianSeconds() / feh.MedianSeconds());
        // Processor time leaves out the waits for a busy machine's cores.
        std::printf("cpu ratio      change run %.2fx feh's\n", change.MedianCpuSeconds() / feh.MedianCpuSeconds());
        std::printf("memory ratio   change run %.2fx feh's (goal <= 0.5x)\n",
                    change.PeakMegabytes() / feh.PeakMegabytes());

        feh.RunOnce();
        const std::string fehScreen = Screen(folder, screen.name());
        change.RunOnce();
        const std::string ourScreen = Screen(folder, screen.name());
        if (ourScreen.size() != fehScreen.size() || ourScreen.size() != std::size_t{kScreenWidth} * kScreenHeight * 3)
            throw std::runtime_error("the screen could not be read");
        int largest = 0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < ourScreen.size(); ++i) {
            const int difference = std::abs(static_cast<unsigned char>(ourScreen[i])
                                            - static_cast<unsigned char>(fehScreen[i]));
            largest = std::max(largest, difference);
            differing += difference > 0;
        }
        std::printf("screen         largest difference from feh's %d levels; %.1f%% of the channels differ\n", largest,
                    100.0 * static_cast<double>(differing) / static_cast<double>(ourScreen.size()));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
