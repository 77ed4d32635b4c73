// A whole change run of a photo-sized JPEG - the program started with
// "/zmien", reading its settings, converting the picture and ending - side by
// side with libjpeg-turbo's `djpeg -bmp` of the same picture. A second change
// run whose list holds a tiny bitmap, so that nothing is converted, shows how
// much of the whole is the program's start and end.
// Goal: the change run at most 0.6x djpeg's wall time.
//   change_run_bench [ROUNDS]
#include "program_copy.h"
#include "side_by_side.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        const testing_support::Sandbox folder;
        const std::string photo = folder / "photo.jpg";
        bench::MakePhoto(photo);
        const std::string tiny = folder / "tiny.bmp";
        bench::RunProgram({"convert", "-size", "2x2", "xc:navy", "BMP3:" + tiny});
        std::printf("6000 x 4000 JPEG of %.1f MB; %d rounds, each contender once per round\n",
                    static_cast<double>(fs::file_size(photo)) / (1024.0 * 1024.0), rounds);

        const std::vector<std::string> environment = bench::ProgramEnvironment(folder);
        bench::Contender djpeg{"djpeg -bmp", {"djpeg", "-bmp", "-outfile", folder / "djpeg.bmp", photo}};
        bench::Contender change{
            "change run, the JPEG", {bench::InstallProgram(folder, "photo", photo), "/zmien"}, environment};
        bench::Contender startOnly{"change run, a 2 x 2 BMP (start, end)",
                                   {bench::InstallProgram(folder, "tiny", tiny), "/zmien"},
                                   environment};
        change.status = startOnly.status = bench::kNoDesktopStatus;
        // Interleaved, so that the disk's and the cache's moods hit all alike.
        // Each starts with nothing left to write: djpeg leaves its bitmap to
        // the kernel, the change run syncs its own, and neither pays for the
        // other's.
        for (int i = 0; i < rounds; ++i) {
            for (bench::Contender* contender : {&djpeg, &change, &startOnly}) {
                sync();
                contender->RunOnce();
            }
        }

        bench::Contender::PrintHeading();
        for (const bench::Contender* contender : {&djpeg, &change, &startOnly})
            contender->Print();
        std::printf("time ratio   change run %.2fx djpeg's (goal <= 0.6x)\n",
                    change.MedianSeconds() / djpeg.MedianSeconds());
        std::printf("start-up     %.3f s, %.0f%% of the change run\n", startOnly.MedianSeconds(),
                    100.0 * startOnly.MedianSeconds() / change.MedianSeconds());

        // The run must have done its work: the photo converted in full.
        const auto bitmap = fs::path(folder / "data") / "morvelant/tapeta.bmp";
        const bool converted = fs::exists(bitmap) && fs::file_size(bitmap) >= 54u + 6000u * 4000u * 3u;
        std::printf("converted bitmap written: %s\n", converted ? "yes" : "NO");
        return converted ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
