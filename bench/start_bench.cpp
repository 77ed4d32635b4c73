// The fixed cost of a change run: the program started with "/zmien" on a list
// holding a 2 x 2 bitmap, so that nothing is converted, side by side with a
// minimal Qt Widgets program that shows one window of the same size and ends,
// both on Qt's offscreen platform; and the same change run with no display,
// where no window is made.
// Goals: the offscreen change run at most 1.3x the minimal program's wall
// time; the change run without a display at most 0.3x the offscreen one.
//   start_bench [ROUNDS]
#include "program_copy.h"
#include "side_by_side.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    try {
        const testing_support::Sandbox folder;
        const std::string tiny = folder / "tiny.bmp";
        bench::RunProgram({"convert", "-size", "2x2", "xc:navy", "BMP3:" + tiny});
        std::printf("change run of a 2 x 2 BMP; %d rounds, each contender once per round\n", rounds);

        const std::vector<std::string> offscreen = bench::ProgramEnvironment(folder);
        const std::string program = bench::InstallProgram(folder, "tiny", tiny);
        bench::Contender minimal{"minimal Qt window, offscreen", {MORVELANT_MINIMAL_WINDOW}, offscreen};
        bench::Contender change{"change run, offscreen", {program, "/zmien"}, offscreen};
        bench::Contender headless{
            "change run, no display", {program, "/zmien"}, bench::ProgramEnvironment(folder, false)};
        change.status = headless.status = bench::kNoDesktopStatus;
        // Interleaved, so that the machine's moods hit all alike.
        for (int i = 0; i < rounds; ++i) {
            for (bench::Contender* contender : {&minimal, &change, &headless})
                contender->RunOnce();
        }

        bench::Contender::PrintHeading();
        for (const bench::Contender* contender : {&minimal, &change, &headless})
            contender->Print();
        std::printf("time ratio   change run offscreen %.2fx the minimal window's (goal <= 1.3x)\n",
                    change.MedianSeconds() / minimal.MedianSeconds());
        // Processor time leaves out the waits for the disk (the change run
        // syncs what it writes) and for a busy machine's cores.
        std::printf("cpu ratio    change run offscreen %.2fx the minimal window's\n",
                    change.MedianCpuSeconds() / minimal.MedianCpuSeconds());
        std::printf("time ratio   change run without a display %.2fx the offscreen one (goal <= 0.3x)\n",
                    headless.MedianSeconds() / change.MedianSeconds());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
