// Runs the window tests on Qt's offscreen platform, with no session bus.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // Qt wants its runtime folder private to the user, as mkdtemp makes it. The name is filled in
    // within this string, which later tells what to remove.
    std::string runtime = (std::filesystem::temp_directory_path() / "morvelant-runtime-XXXXXX").string();
    if (mkdtemp(runtime.data()))
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    // Comes after the environment it reads and before InitGoogleTest, which evaluates the
    // parameter tables, some encoding pictures with Qt.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvelant"));
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(runtime);
    return result;
}
