// Saving under failures: the built program's change run (settings, the
// style values, the converted bitmap) and the window's save (settings and
// the autostart entry) run with one system call that puts a file in place
// failed at a time by strace, and killed at random moments. After every run
// each file is its old or its new version, a run that ends as a success has
// written every file, and once a later run of the same operation ends nothing
// of ours is left beside the files.
#include "core/jpeg_fixtures.h"
#include "platform/program_lock.h"
#include "program_sandbox.h"
#include "support/row_names.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

using platform::posix::ChildProcess;
using testing_support::ErrorsOf;
using testing_support::ProgramSandbox;
using testing_support::TodaysDay;
using testing_support::ReadFile;
using testing_support::StraceCanTrace;
using testing_support::Traced;

namespace fs = std::filesystem;

namespace {

// The calls that open, write, flush, name and close a file being put in
// place; each is failed with EIO in turn.
const char* const kCalls[] = {"openat", "write", "pwrite64", "fsync", "linkat", "rename", "close"};
constexpr std::chrono::seconds kRunLimit(60);
constexpr int kKills = 10;

enum class Ending {
    Succeeded,       // ended with a status that reports success
    ReportedFailure, // ended with another status
    Killed,          // killed by the test at a random moment
};

struct RunResult {
    Ending ending = Ending::Killed;
    std::string errors;
};

// The exit statuses that say the work was done: 0, and 3 for a picture
// prepared when no desktop could be told (as in the sandbox).
bool ReportsSuccess(int status)
{
    return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
}

// Runs to the end, or until `killAfter`.
RunResult RunToTheEnd(const std::vector<std::string>& argv,
                      std::optional<std::chrono::microseconds> killAfter = std::nullopt)
{
    ChildProcess run = ChildProcess::Start(argv, platform::posix::Stream::Discard, platform::posix::Stream::Capture);
    EXPECT_TRUE(run) << "cannot start " << argv.front();
    RunResult result;
    int status = 0;
    if (killAfter && !run.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(*killAfter), status)) {
        kill(run.pid(), SIGKILL);
        run.Wait(kRunLimit, status);
        return result;
    }
    if (killAfter || run.Wait(kRunLimit, status)) {
        result.ending = ReportsSuccess(status) ? Ending::Succeeded : Ending::ReportedFailure;
    } else {
        ADD_FAILURE() << "the run did not end within " << kRunLimit.count() << " s";
        run.Kill();
        result.ending = Ending::ReportedFailure;
    }
    result.errors = ErrorsOf(run);
    return result;
}

// A call that works on one of our files, as the n-th call of its kind.
struct InjectionPoint {
    std::string call;
    int nth;
};

// Reads `strace -f -y` output: the calls of the program's main thread that
// open one of our files for writing, write, flush, link or rename it, or close
// it once written.
std::vector<InjectionPoint> OurCalls(const std::string& trace, const std::vector<std::string>& folders)
{
    std::istringstream lines(trace);
    std::string line;
    std::string mainPid;
    std::map<std::string, int> counts;
    std::set<std::string> writtenFds;
    std::vector<InjectionPoint> points;
    const std::regex callLine(R"(^(\d+)\s+([a-z0-9_]+)\((\d*)(.*)$)");
    for (std::smatch match; std::getline(lines, line);) {
        if (!std::regex_match(line, match, callLine))
            continue;
        if (mainPid.empty())
            mainPid = match[1];
        if (match[1] != mainPid)
            continue;
        const std::string call = match[2];
        const int nth = ++counts[call];
        const bool ours = std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
            return line.find(folder) != std::string::npos;
        });
        bool inject = false;
        if (call == "openat") {
            static const std::regex writing("O_WRONLY|O_RDWR|O_CREAT|O_TMPFILE");
            static const std::regex result(R"(= (\d+)<)");
            std::smatch fd;
            if (ours && std::regex_search(line, writing) && std::regex_search(line, fd, result)) {
                writtenFds.insert(fd[1]);
                inject = true;
            }
        } else if (call == "close") {
            inject = writtenFds.erase(match[3]) > 0;
        } else if (std::find(std::begin(kCalls), std::end(kCalls), call) != std::end(kCalls)) {
            inject = ours;
        }
        if (inject)
            points.push_back({call, nth});
    }
    return points;
}

// One operation and the files it replaces, each with its version before and
// after a successful run.
struct Operation {
    const char* name;
    std::function<void(ProgramSandbox&)> prepare; // writes the old versions
    std::function<std::vector<std::string>(ProgramSandbox&)> argv;
    std::function<std::vector<std::string>(ProgramSandbox&)> files;
};

class FaultInjection : public testing::TestWithParam<Operation> {
protected:
    void SetUp() override
    {
        if (!StraceCanTrace())
            GTEST_SKIP() << "strace cannot trace here";
        GetParam().prepare(program);
        for (const std::string& file : GetParam().files(program))
            oldVersions[file] = fs::exists(file) ? std::optional(ReadFile(file)) : std::nullopt;
        for (const auto& [file, old] : oldVersions)
            folders.insert(fs::path(file).parent_path().string());
        for (const std::string& folder : folders) {
            fs::create_directories(folder);
            for (const auto& entry : fs::directory_iterator(folder))
                expectedNames[folder].insert(entry.path().filename().string());
            for (const auto& [file, old] : oldVersions) {
                if (fs::path(file).parent_path() == folder)
                    expectedNames[folder].insert(fs::path(file).filename().string());
            }
        }
        // The lock that runs take turns at stays, empty, once made.
        const fs::path lock = platform::ProgramLockName();
        expectedNames[lock.parent_path().string()].insert(lock.filename().string());
    }

    void RestoreOldVersions()
    {
        for (const auto& [file, old] : oldVersions) {
            if (old)
                program.sandbox.Write(fs::relative(file, program.sandbox.path()).string(), *old);
            else
                fs::remove(file);
        }
    }

    // Every file is its old or its new version; all new after a success.
    void ExpectOldOrNew(const RunResult& run, const std::string& what)
    {
        for (const auto& [file, old] : oldVersions) {
            const std::optional<std::string> now = fs::exists(file) ? std::optional(ReadFile(file)) : std::nullopt;
            const bool isNew = now == newVersions[file];
            EXPECT_TRUE(isNew || now == old) << file << " is torn after " << what << "\n" << run.errors;
            if (run.ending == Ending::Succeeded) {
                EXPECT_TRUE(isNew) << file << " was not written, yet " << what << " ended as a success\n" << run.errors;
            }
            if (!isNew && now != old)
                ++torn;
        }
    }

    std::vector<std::string> Leftovers()
    {
        std::vector<std::string> left;
        for (const std::string& folder : folders) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (!expectedNames[folder].count(entry.path().filename().string()))
                    left.push_back(entry.path().string());
            }
        }
        return left;
    }

    // Without a display a change run reports a failure by its exit status
    // and ends, as it does when started from a timer or a terminal.
    ProgramSandbox program{ProgramSandbox::kNoDisplay};
    std::map<std::string, std::optional<std::string>> oldVersions;
    std::map<std::string, std::optional<std::string>> newVersions;
    std::set<std::string> folders;
    std::map<std::string, std::set<std::string>> expectedNames;
    int torn = 0;
};

TEST_P(FaultInjection, LeavesEveryFileOldOrNewAndNothingBehind)
{
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::string> argv = GetParam().argv(program);
    const std::vector<std::string> folderList(folders.begin(), folders.end());
    const std::string traceFile = program.sandbox / "trace";
    const std::string callList = "trace=openat,write,pwrite64,fsync,linkat,rename,close";

    // The run without failures: the new versions, and where our calls are.
    RestoreOldVersions();
    const RunResult clean = RunToTheEnd(Traced(traceFile, {"-e", callList}, argv));
    ASSERT_EQ(clean.ending, Ending::Succeeded) << clean.errors;
    for (const auto& [file, old] : oldVersions) {
        newVersions[file] = fs::exists(file) ? std::optional(ReadFile(file)) : std::nullopt;
        ASSERT_NE(newVersions[file], old) << file << " is not changed by the operation";
    }
    const std::vector<InjectionPoint> points = OurCalls(ReadFile(traceFile), folderList);
    ASSERT_GE(points.size(), 5u * oldVersions.size()) << "too few calls on our files were traced";

    int hits = 0;
    int reported = 0;
    for (const InjectionPoint& point : points) {
        RestoreOldVersions();
        const std::string what = point.call + " #" + std::to_string(point.nth) + " failed";
        const RunResult run = RunToTheEnd(
            Traced(traceFile,
                   {"-e", "trace=" + point.call, "-e",
                    "inject=" + point.call + ":error=EIO:when=" + std::to_string(point.nth)},
                   argv));
        ExpectOldOrNew(run, what);
        const std::string trace = ReadFile(traceFile);
        std::istringstream lines(trace);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("(INJECTED)") != std::string::npos
                && std::any_of(folderList.begin(), folderList.end(),
                               [&](const std::string& folder) { return line.find(folder) != std::string::npos; })) {
                ++hits;
                break;
            }
        }
        reported += run.ending == Ending::ReportedFailure;
    }
    // Most failures stop the operation; a failed O_TMPFILE open falls back to
    // a named temporary file and succeeds.
    EXPECT_GE(hits, static_cast<int>(points.size()) * 9 / 10) << "injections that missed our files";

    // Kills at random moments of an untraced run.
    std::mt19937 random(std::random_device{}());
    RestoreOldVersions();
    const auto timed = std::chrono::steady_clock::now();
    ASSERT_EQ(RunToTheEnd(argv).ending, Ending::Succeeded);
    const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now()
                                                                               - timed);
    for (int i = 0; i < kKills; ++i) {
        RestoreOldVersions();
        const std::chrono::microseconds at(std::uniform_int_distribution<std::int64_t>(0, runTime.count())(random));
        ExpectOldOrNew(RunToTheEnd(argv, at), "a kill after " + std::to_string(at.count()) + " µs");
    }

    // The next run of the operation clears what earlier ones left.
    RestoreOldVersions();
    const RunResult last = RunToTheEnd(argv);
    ASSERT_EQ(last.ending, Ending::Succeeded) << last.errors;
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    fs::remove(traceFile);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[  FAULTS  ] " << GetParam().name << ": " << points.size() << " failed calls (" << hits
              << " on our files, " << reported << " reported as failures), " << kKills << " kills; "
              << (static_cast<int>(points.size()) + kKills) * static_cast<int>(oldVersions.size()) - torn
              << " file checks intact, " << torn << " torn; " << seconds << " s\n";
    RecordProperty("failed_calls", static_cast<int>(points.size()));
    RecordProperty("kills", kKills);
}

INSTANTIATE_TEST_SUITE_P(Saving, FaultInjection, testing::Values(
    // List order, each start: the list position moves on, the style values
    // change from centred to stretched, the bitmap is made again.
    Operation{"ChangeRun",
              [](ProgramSandbox& program) {
                  const std::string jpeg = program.sandbox.Write("pics/photo.jpg", testing_support::MakeJpeg(1200, 900));
                  program.WriteSettings("[MainForm]\nStatus=1\nKolejnosc=1\nCzestotliwosc=0\nKiedyOstatnio="
                                        + std::to_string(TodaysDay()) + "\nNrOstTapety=0\n[Tapety]\n0=1" + jpeg
                                        + "\n1=1" + jpeg + "\n");
                  program.sandbox.Write("config/morvelant/registry.reg",
                                        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
                                        "\"TileWallpaper\"=\"0\"\n\"WallpaperStyle\"=\"0\"\n\n");
                  program.sandbox.Write("data/morvelant/tapeta.bmp", "BM the old bitmap");
              },
              [](ProgramSandbox& program) { return std::vector<std::string>{program.Program(), "/zmien"}; },
              [](ProgramSandbox& program) {
                  return std::vector<std::string>{program.SettingsPath(), program.RegistryPath(), program.BitmapPath()};
              }},
    // The window's save: a new list and the autostart entry of this place.
    Operation{"Save",
              [](ProgramSandbox& program) {
                  fs::copy_file(SAVE_DRIVER, program.sandbox / "app/save_driver");
                  program.sandbox.Write("app/save_driver.ini", "[MainForm]\nStatus=1\n[Tapety]\n0=1/old/a.jpg\n");
                  program.sandbox.Write("config/autostart/Morvelant.desktop",
                                        "[Desktop Entry]\nType=Application\nName=Morvelant\n"
                                        "Exec=/old/place/morvelant /zmien\n");
              },
              [](ProgramSandbox& program) {
                  return std::vector<std::string>{program.sandbox / "app/save_driver", "1/new/b.jpg", "0/new/c.jpg"};
              },
              [](ProgramSandbox& program) {
                  return std::vector<std::string>{program.sandbox / "app/save_driver.ini", program.AutostartEntryPath()};
              }}
), testing_support::RowName());

} // namespace
