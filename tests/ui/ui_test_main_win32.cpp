// Runs the window tests on the system's own display, as the program shows
// its windows.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvelant"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
