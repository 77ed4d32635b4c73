// Wayland compositors other than sway (Hyprland, river, Wayfire, labwc...)
// have no wallpaper command; swaybg draws it there. A new swaybg is started
// for each change, and the previous one, found by the process id and start
// time kept in the state folder, is ended once the new one is running.
#include "platform/file.h"
#include "posix/process.h"
#include "posix/wallpaper/desktops/backend.h"
#include "posix/wallpaper/desktops/layout.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace platform::posix {

namespace {

using namespace std::chrono_literals;

// Field 22 of /proc/<pid>/stat: with the id it names one process for good.
std::string StartTime(pid_t pid)
{
    int error = 0;
    const FilePtr file = OpenForReading("/proc/" + std::to_string(pid) + "/stat", error);
    const std::string stat = file ? ReadWholeFile(file.get()).value_or("") : "";
    const auto name = stat.rfind(')');
    if (name == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22)
            return field;
    }
    return {};
}

void EndAndReap(pid_t pid)
{
    kill(pid, SIGTERM);
    // Reaps it when it is our own child; another run's swaybg is init's.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD))
            return;
        poll(nullptr, 0, 10);
    }
}

class SwaybgBackend final : public DesktopBackend {
public:
    explicit SwaybgBackend(std::string stateFolder) : stateFolder_(std::move(stateFolder)) {}

    ApplyResult Apply(const std::string& path, WallpaperLayout layout) override
    {
        // These compositors keep no desktop colour: black shows around a
        // centred picture, not swaybg's own grey.
        ChildProcess swaybg = ChildProcess::Start(
            {"swaybg", "-o", "*", "-i", path, "-m", LayoutModeWord(layout), "-c", "#000000"});
        if (!swaybg)
            return ApplyResult::Failed(swaybg.StartError() == ENOENT ? "swaybg is not installed"
                                                                     : "swaybg could not be started");
        // One that cannot reach the compositor or read the picture ends at once.
        int status = 0;
        if (swaybg.Wait(500ms, status)) {
            return ApplyResult::Failed(
                "swaybg ended at once"
                + (WIFEXITED(status) ? " with exit status " + std::to_string(WEXITSTATUS(status)) : std::string()));
        }
        const pid_t pid = swaybg.Detach();
        if (!stateFolder_.empty()) {
            EndPrevious();
            MakeFolders(stateFolder_);
            WriteFileAtomically(RecordPath(), std::to_string(pid) + " " + StartTime(pid) + "\n");
        }
        return ApplyResult::Shown();
    }

    // Our swaybg ends with the compositor, at log-out.
    bool KeepsWallpaper() const override { return false; }

private:
    std::string RecordPath() const { return stateFolder_ + "/swaybg"; }

    void EndPrevious() const
    {
        std::ifstream record(RecordPath());
        long pid = 0;
        std::string started;
        if (!(record >> pid >> started) || pid <= 1)
            return;
        if (StartTime(static_cast<pid_t>(pid)) == started)
            EndAndReap(static_cast<pid_t>(pid));
    }

    std::string stateFolder_;
};

} // namespace

std::unique_ptr<DesktopBackend> MakeSwaybgBackend(std::string stateFolder)
{
    return std::make_unique<SwaybgBackend>(std::move(stateFolder));
}

} // namespace platform::posix
