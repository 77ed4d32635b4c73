#include "window.h"

#include "core/wallpaper_list.h"
#include "platform/wallpaper_service.h"
#include "ui/Unit1.h"
#include "ui/oautorze.h"
#include "ui/resource_picture.h"

#include <QApplication>

#include <string>
#include <vector>

namespace {

// The loop of a run whose end was asked for before the loop began: a change
// run. As in the system's message queue, the quit request is taken after what
// was posted before it but ahead of any painting or timer, so the window is
// shown and never painted, and no font is loaded for it.
int RunUntilQuit()
{
    QCoreApplication::sendPostedEvents();
    return 0;
}

} // namespace

int MorvelantRunWindow(int argc, char* argv[], const char* platform)
{
    // Qt needs the program's name first, which a program started with an
    // empty argument vector lacks.
    static char programName[] = "morvelant";
    char* named[] = {programName, nullptr};
    if (argc < 1) {
        argc = 1;
        argv = named;
    }
    // The command line as the system gave it: QApplication takes its own
    // options (-reverse, -platform x ...) out of argv.
    const std::vector<std::string> arguments(argv, argv + argc);
    // The chosen plugin goes to Qt on its command line, not through
    // QT_QPA_PLATFORM, which the programs the window starts would inherit. A
    // -platform of the user's own comes later and is the one Qt takes.
    static char platformOption[] = "-platform";
    std::vector<char*> qtArguments{argv[0], platformOption, const_cast<char*>(platform)};
    qtArguments.insert(qtArguments.end(), argv + 1, argv + argc);
    qtArguments.push_back(nullptr);
    int qtArgumentCount = static_cast<int>(qtArguments.size()) - 1;
    QApplication application(qtArgumentCount, qtArguments.data());
    QApplication::setApplicationName(QStringLiteral("Morvelant"));
    QApplication::setWindowIcon(ResourceIcon(QStringLiteral(":/icon.png")));
    // Ties the windows to the installed launcher and its icon.
    QApplication::setDesktopFileName(QStringLiteral("example.morvelant.morvelant"));

    QStringList givenArguments;
    for (auto it = arguments.begin() + 1; it != arguments.end(); ++it)
        givenArguments << QString::fromLocal8Bit(*it);
    // The first window created is the main one; creating it runs the start-up
    // sequence, and with the change switch the change run.
    TForm1 form1(givenArguments, platform::CreateWallpaperService());
    TOAutorzeFrm oAutorzeFrm(&form1);
    OAutorzeFrm = &oAutorzeFrm;

    form1.show();
    const int result = form1.EndRequested() ? RunUntilQuit() : QApplication::exec();
    OAutorzeFrm = nullptr;
    core::WallpaperList.Reset();
    return result != 0 ? result : form1.ExitStatus();
}
