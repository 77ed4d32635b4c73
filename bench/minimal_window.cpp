// The least a Qt Widgets program does to show a window: one empty window of
// the main window's size, shown, and the program ends as the loop starts.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(598, 408);
    window.show();
    QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
    return QApplication::exec();
}
