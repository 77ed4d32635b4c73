// What painting itself translucent (the window's way on Wayland) costs the
// main window: a new window's first painting, and a repainting of the whole
// window, at opacity 150 that way, side by side with the same window painted
// opaque without it. Both are painted into a surface with alpha, as a
// Wayland compositor's shared-memory buffer is, on Qt's offscreen platform.
//   paint_bench [ROUNDS]
#include "core/settings.h"
#include "platform/wallpaper_service.h"
#include "side_by_side.h"
#include "support/sandbox.h"
#include "ui/Unit1.h"
#include "window_opacity.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

struct Timings {
    const char* name;
    bool clientSide;
    std::vector<double> firstPaint;
    std::vector<double> repaint;
};

// The painting thread's processor time: a busy machine's other work, which
// the wall clock would count, is left out.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double SecondsToPaint(QWidget& window, QImage& surface)
{
    surface.fill(Qt::transparent);
    const double start = ThreadSeconds();
    window.render(&surface);
    return ThreadSeconds() - start;
}

// A new main window, painted twice.
void PaintOnce(Timings& timings)
{
    TForm1 form({}, platform::CreateWallpaperService());
    std::optional<WindowOpacity> opacity;
    if (timings.clientSide) {
        opacity.emplace(&form, WindowOpacity::Way::ClientSide);
        opacity->Set(150);
    }
    QImage surface(form.size(), QImage::Format_ARGB32_Premultiplied);
    timings.firstPaint.push_back(SecondsToPaint(form, surface));
    timings.repaint.push_back(SecondsToPaint(form, surface));
    core::CloseSettings();
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    try {
        const testing_support::Sandbox folder;
        bench::UseOffscreenPlatform(folder);
        QApplication application(argc, argv);
        // No settings file, and an empty folder for the browser.
        core::SetSettingsFilePath(folder / "morvelant.ini");
        QDir::setCurrent(QString::fromStdString(folder.path().string()));

        Timings opaque{"opaque, painted as on X11 and Windows", false, {}, {}};
        Timings translucent{"opacity 150, painted translucent itself", true, {}, {}};
        // The process's very first window also loads the fonts; it is left out.
        PaintOnce(opaque);
        opaque.firstPaint.clear();
        opaque.repaint.clear();
        // Interleaved, each first every other round.
        for (int i = 0; i < rounds; ++i) {
            Timings& first = i % 2 ? translucent : opaque;
            Timings& second = i % 2 ? opaque : translucent;
            PaintOnce(first);
            PaintOnce(second);
        }

        std::printf("main window 598 x 408 into a surface with alpha, offscreen; %d rounds; processor time\n", rounds);
        std::printf("  %-44s %12s %12s\n", "", "first paint", "repaint");
        for (const Timings* timings : {&opaque, &translucent})
            std::printf("  %-44s %9.2f ms %9.2f ms\n", timings->name, bench::Median(timings->firstPaint) * 1000.0,
                        bench::Median(timings->repaint) * 1000.0);
        std::printf("time ratio   first paint translucent %.2fx the opaque one\n",
                    bench::Median(translucent.firstPaint) / bench::Median(opaque.firstPaint));
        std::printf("time ratio   repaint translucent %.2fx the opaque one\n",
                    bench::Median(translucent.repaint) / bench::Median(opaque.repaint));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
