// Reads the whole screen of GNOME Shell or KWin on Wayland, where no common
// tool can: each answers only the callers it trusts.
//   GNOME Shell's org.gnome.Shell.Screenshot answers callers that own a name
//   on its list, org.gnome.Screenshot (GNOME's screenshot tool) among them;
//   this program owns that name on the session bus while it asks.
//   KWin's org.kde.KWin.ScreenShot2 answers a program whose desktop entry,
//   found by the program's path in Exec=, lists the interface under
//   X-KDE-DBUS-Restricted-Interfaces (as Spectacle's does); the harness
//   writes such an entry for this program into the session. KWin writes the
//   pixels into a pipe after its reply.
//
// desktop_screenshot rgb FILE   the screen as raw 8-bit RGB rows; prints its width
// desktop_screenshot png FILE   the screen as a PNG
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int kReplyMilliseconds = 20000;

QDBusMessage Call(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    QDBusMessage reply = bus.call(call, QDBus::Block, kReplyMilliseconds);
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw std::runtime_error((method + ": " + reply.errorName() + ": " + reply.errorMessage()).toStdString());
    return reply;
}

QImage GnomeShellScreen(QDBusConnection& bus)
{
    if (!bus.registerService(QStringLiteral("org.gnome.Screenshot")))
        throw std::runtime_error("cannot own org.gnome.Screenshot: " + bus.lastError().message().toStdString());
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("screen.png"));
    // No cursor, no flash.
    const QDBusMessage reply = Call(
        bus, QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell/Screenshot"),
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"), {false, false, file});
    if (reply.arguments().isEmpty() || !reply.arguments().first().toBool())
        throw std::runtime_error("GNOME Shell took no screenshot");
    QImage image(file);
    if (image.isNull())
        throw std::runtime_error("GNOME Shell's screenshot cannot be read");
    return image;
}

// Owns both ends of a pipe.
class Pipe {
public:
    Pipe()
    {
        if (pipe2(fds_, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
    }
    ~Pipe()
    {
        CloseWriting();
        close(fds_[0]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int writing() const { return fds_[1]; }
    void CloseWriting()
    {
        if (fds_[1] >= 0)
            close(fds_[1]);
        fds_[1] = -1;
    }
    QByteArray ReadAll() const
    {
        QByteArray data;
        char buffer[1 << 16];
        for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0)
                throw std::runtime_error("cannot read KWin's pipe");
            data.append(buffer, n);
        }
        return data;
    }

private:
    int fds_[2];
};

QImage KWinScreen(QDBusConnection& bus)
{
    Pipe pipe;
    const QDBusMessage reply = Call(bus, QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                    QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureWorkspace"),
                                    {QVariantMap(), QVariant::fromValue(QDBusUnixFileDescriptor(pipe.writing()))});
    // KWin holds its own copy of the pipe's end until it has written all.
    pipe.CloseWriting();
    const QByteArray pixels = pipe.ReadAll();
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const int width = results.value(QStringLiteral("width")).toInt();
    const int height = results.value(QStringLiteral("height")).toInt();
    const int stride = results.value(QStringLiteral("stride")).toInt();
    const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
    if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height)
        throw std::runtime_error("KWin's screenshot is incomplete");
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride, format).copy();
}

void WriteRgb(const QImage& screen, const QString& file)
{
    const QImage rgb = screen.convertToFormat(QImage::Format_RGB888);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + file.toStdString());
    for (int y = 0; y < rgb.height(); ++y)
        out.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.toStdString());
    std::printf("%d\n", rgb.width());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString form = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (form != QLatin1String("rgb") && form != QLatin1String("png")) {
        std::fputs("usage: desktop_screenshot rgb|png FILE\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[2]);
    try {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            throw std::runtime_error("no session bus");
        const bool gnome = bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell"));
        const QImage screen = gnome ? GnomeShellScreen(bus) : KWinScreen(bus);
        if (form == QLatin1String("png")) {
            if (!screen.convertToFormat(QImage::Format_RGB32).save(file, "PNG"))
                throw std::runtime_error("cannot write " + file.toStdString());
        } else {
            WriteRgb(screen, file);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "desktop_screenshot: %s\n", error.what());
        return 1;
    }
    return 0;
}
