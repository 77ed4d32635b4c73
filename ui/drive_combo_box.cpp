#include "drive_combo_box.h"

#include "directory_list_box.h"
#include "error_box.h"

#include <QSignalBlocker>
#include <QStorageInfo>

namespace {

bool IsBrowsedVolume(const QStorageInfo& volume)
{
    if (!volume.isValid() || !volume.isReady() || volume.fileSystemType() == "squashfs")
        return false;
    const QByteArray device = volume.device();
    // Block devices, and network shares ("host:/path", "//host/share").
    return device.startsWith("/dev/") || device.contains(':') || device.startsWith("//");
}

} // namespace

DriveComboBox::DriveComboBox(QWidget* parent)
    : QComboBox(parent)
{
    addItems(MountedDrives());
    connect(this, &QComboBox::activated, this, [this](int index) { RunHandler([&] { DriveChosen(index); }); });
}

QStringList DriveComboBox::MountedDrives()
{
    QStringList drives{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (IsBrowsedVolume(volume) && !drives.contains(volume.rootPath()))
            drives.append(volume.rootPath());
    }
    std::sort(drives.begin() + 1, drives.end());
    return drives;
}

void DriveComboBox::SetDirList(DirectoryListBox* directoryList)
{
    directoryList_ = directoryList;
}

QString DriveComboBox::Drive() const
{
    return currentText();
}

void DriveComboBox::FollowDirectory(const QString& directory)
{
    QString drive = QStringLiteral("/");
    for (int i = 0; i < count(); ++i) {
        const QString candidate = itemText(i);
        const bool holds = directory == candidate || directory.startsWith(candidate.endsWith('/') ? candidate : candidate + '/');
        if (holds && candidate.size() > drive.size())
            drive = candidate;
    }
    currentDirectories_[drive] = directory;
    const QSignalBlocker blocker(this);
    setCurrentIndex(findText(drive));
}

void DriveComboBox::DriveChosen(int index)
{
    const QString drive = itemText(index);
    if (!directoryList_ || directoryList_->Directory() == currentDirectories_.value(drive, drive))
        return;
    // The selector shows the chosen drive even when it cannot be entered.
    directoryList_->SetDirectory(currentDirectories_.value(drive, drive));
}
