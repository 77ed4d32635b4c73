// The JPEG-to-bitmap conversion side by side with libjpeg-turbo's own
// `djpeg -bmp` on a photo-sized picture: each runs as a child process, timed
// on the wall clock, its peak memory read from the kernel's accounting.
// Goals: at most half djpeg's time, at most 8 MB of peak memory.
//   convert_bench [ROUNDS]
#include "side_by_side.h"
#include "support/sandbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using bench::Contender;
using bench::MakePhoto;
using testing_support::Sandbox;
using testing_support::ReadFile;

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        const Sandbox folder;
        const std::string photo = folder / "photo.jpg";
        MakePhoto(photo);
        std::printf("6000 x 4000 JPEG of %.1f MB; %d rounds, each contender once per round\n",
                    static_cast<double>(std::filesystem::file_size(photo)) / (1024.0 * 1024.0), rounds);

        const std::string djpegBitmap = folder / "djpeg.bmp";
        const std::string ours24 = folder / "ours24.bmp";
        const std::string ours32 = folder / "ours32.bmp";
        Contender djpeg{"djpeg -bmp (24 bpp)", {"djpeg", "-bmp", "-outfile", djpegBitmap, photo}};
        Contender at24{"ours, 24 bpp", {MORVELANT_CONVERTER, photo, ours24, "24"}};
        Contender at32{"ours, 32 bpp", {MORVELANT_CONVERTER, photo, ours32, "32"}};
        // Interleaved, so that the disk's and the cache's moods hit all alike.
        for (int i = 0; i < rounds; ++i) {
            for (Contender* contender : {&djpeg, &at24, &at32})
                contender->RunOnce();
        }

        Contender::PrintHeading();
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
