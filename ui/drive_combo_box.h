#pragma once

#include <QComboBox>
#include <QHash>

class DirectoryListBox;

// The drive selector: the volumes a user browses (the root and the real
// mounted volumes, no pseudo file systems). Picking one moves the directory
// browser to the folder last shown on it.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    void SetDirList(DirectoryListBox* directoryList);
    // The volume that holds `directory`; also remembered as its current folder.
    void FollowDirectory(const QString& directory);
    QString Drive() const;

    static QStringList MountedDrives();

private:
    void DriveChosen(int index);

    DirectoryListBox* directoryList_ = nullptr;
    QHash<QString, QString> currentDirectories_;
};
