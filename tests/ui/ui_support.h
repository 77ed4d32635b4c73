#pragma once

#include "core/settings.h"
#include "core/wallpaper_list.h"
#include "support/recording_wallpaper_service.h"
#include "support/sandbox.h"
#include "ui/Unit1.h"
#include "zone.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <ostream>

// Qt strings print as text in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join("\", \"").toStdString() << '}';
}

namespace testing_support {

// The caption a control shows: a label's text, a button's, a zone's title;
// empty for a control without one.
inline QString CaptionOf(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* zone = qobject_cast<const Zone*>(control))
        return zone->Title();
    return {};
}

// Answers every error box the window shows, keeping its text.
class ErrorBoxes {
public:
    ErrorBoxes()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->accept();
            }
        });
        timer_.start(5);
    }

    QStringList texts;

private:
    QTimer timer_;
};

// Runs the event loop until the program asks to end or the limit passes;
// true when it ended by itself.
inline bool LoopEndsWithin(int milliseconds)
{
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limit.start(milliseconds);
    return QCoreApplication::exec() == 0;
}

// Runs the event loop until everything posted so far has run; true when the
// program asked to end meanwhile. The end is asked for by a queued call, so
// one asked for before this runs in the same round of posted events as the
// first marker below; the loop stops after that round, before the second
// marker, posted during it, could end the loop the other way.
inline bool EndRequestedSoFar()
{
    QObject marker;
    QMetaObject::invokeMethod(
        &marker,
        [&marker] {
            QMetaObject::invokeMethod(
                &marker, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return QCoreApplication::exec() == 0;
}

// A main window made in a sandbox: settings file, working directory and XDG
// folders all inside it.
class FormSandbox {
public:
    FormSandbox()
        : config_("XDG_CONFIG_HOME", sandbox / "config"), data_("XDG_DATA_HOME", sandbox / "data"),
          previousDirectory_(QDir::currentPath())
    {
        core::SetSettingsFilePath(SettingsPath());
        core::WallpaperList.Reset();
        QDir().mkpath(QString::fromStdString(sandbox / "work"));
        QDir::setCurrent(QString::fromStdString(sandbox / "work"));
    }
    ~FormSandbox()
    {
        form.reset();
        // An end the window asked for but no loop took up must not end the next test's loop.
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
        core::CloseSettings();
        QDir::setCurrent(previousDirectory_);
    }

    std::string SettingsPath() const { return sandbox / "morvelant.ini"; }

    TForm1& Create(QStringList arguments = {})
    {
        form = std::make_unique<TForm1>(std::move(arguments), std::make_unique<RecordingWallpaperService>(wallpapers));
        return *form;
    }

    Sandbox sandbox;
    std::shared_ptr<std::vector<ShownWallpaper>> wallpapers = std::make_shared<std::vector<ShownWallpaper>>();
    ErrorBoxes errorBoxes;
    std::unique_ptr<TForm1> form;

private:
    ScopedEnv config_;
    ScopedEnv data_;
    QString previousDirectory_;
};

} // namespace testing_support
