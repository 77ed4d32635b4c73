// Loading and saving the wallpaper list must cost time in proportion to its
// length: the settings file is parsed once per load and written once per save.
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/wallpaper_list.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A wallpaper list of `entries` pictures with a settings file of its own. The members'
// initializers run before the constructor's body, in the order declared, so `folder` must stay
// above `settings`, which is built from it.
struct Fixture {
    explicit Fixture(int entries)
    {
        for (int i = 0; i < entries; ++i) {
            const std::string picture = folder / ("picture-" + std::to_string(i) + ".jpg");
            std::ofstream(picture) << "x";
            // Entry 4 is "1" followed by the path of picture-4.jpg, as 4 % 3 is 1; the digits 0, 1
            // and 2 take turns.
            list.push_back(std::to_string(i % 3) + picture);
        }
        core::SetSettingsFilePath(settings);
    }

    // Empties the shared list before filling it, so that repeated calls save `entries` entries
    // each time instead of a growing list.
    void Save()
    {
        core::WallpaperList.Reset();
        for (const std::string& entry : list)
            core::WallpaperList.Append(entry);
        core::SaveSettings(255, true, true);
        core::CloseSettings();
    }

    bench::TempFolder folder;
    std::string settings = folder / "morvelant.ini";
    std::vector<std::string> list;
};

void BM_LoadWallpaperList(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    // The file has to exist before the loop, which sets its time and loads it.
    fixture.Save();
    for (auto _ : state) {
        state.PauseTiming();
        // A file changed on disk is parsed anew, as at every program start.
        fs::last_write_time(fixture.settings, fs::file_time_type::clock::now());
        // Opening the settings and emptying the list fall within the pause; the clock covers
        // LoadWallpaperList and its callback.
        core::OpenSettings();
        core::WallpaperList.Reset();
        state.ResumeTiming();
        int shown = 0;
        core::LoadWallpaperList([&](const std::string&) { ++shown; });
        benchmark::DoNotOptimize(shown);
    }
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(state.range(0) * state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void BM_SaveSettings(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    // Refilling the list is timed along with the save.
    for (auto _ : state)
        fixture.Save();
    state.counters["entries/s"] = benchmark::Counter(static_cast<double>(state.range(0) * state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// Lengths ten times apart: with proportional cost the time grows about tenfold per step and
// entries/s stays level.
BENCHMARK(BM_LoadWallpaperList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettings)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
