#include "drive_combo_box.h"

#include "platform/drives.h"

#include <QDir>
#include <QSignalBlocker>

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent)
{
    for (const std::string& drive : platform::BrowsableDrives())
        addItem(QDir::fromNativeSeparators(QString::fromStdString(drive)));
    connect(this, &QComboBox::activated, this, &DriveComboBox::DriveChosen);
}

void DriveComboBox::FollowDirectory(const QString& directory)
{
    // The longest drive the folder lies on; the first holds paths without one.
    QString drive;
    for (int i = 0; i < count(); ++i) {
        const QString candidate = itemText(i);
        const bool holds = directory == candidate
                           || directory.startsWith(candidate.endsWith('/') ? candidate : candidate + '/');
        if (holds && candidate.size() > drive.size())
            drive = candidate;
    }
    if (drive.isEmpty())
        drive = itemText(0);
    directory_ = directory;
    currentDirectories_[drive] = directory;
    const QSignalBlocker blocker(this);
    setCurrentIndex(findText(drive));
}

void DriveComboBox::DriveChosen(int index)
{
    const QString drive = itemText(index);
    const QString directory = currentDirectories_.value(drive, drive);
    // The selector shows the chosen drive even when it cannot be entered.
    if (directory != directory_)
        emit DirectoryChosen(directory);
}
