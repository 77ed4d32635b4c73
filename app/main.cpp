#include "core/wallpaper_list.h"
#include "platform/wallpaper_service.h"
#include "ui/Unit1.h"
#include "ui/oautorze.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvelant"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    // Ties the windows to the installed launcher and its icon.
    QApplication::setDesktopFileName(QStringLiteral("example.morvelant.morvelant"));

    // The first window created is the main one; creating it runs the start-up
    // sequence, and with the change switch the change run.
    TForm1 form1(QApplication::arguments().mid(1), platform::CreateWallpaperService());
    TOAutorzeFrm oAutorzeFrm(&form1);
    OAutorzeFrm = &oAutorzeFrm;

    form1.show();
    const int result = QApplication::exec();
    OAutorzeFrm = nullptr;
    core::WallpaperList.clear();
    return result;
}
