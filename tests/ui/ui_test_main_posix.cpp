// Runs the window tests on Qt's offscreen platform, with no session bus, on
// one screen of 1024 x 768 at 96 dots per inch.
#include "support/sandbox.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // Private to the user, as Qt wants its runtime folder.
    const testing_support::Sandbox runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string screens = runtime.Write(
        "screens.json", R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                        R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvelant"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
