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
    // Shows the drive that holds `directory`, remembered as its current folder.
    void FollowDirectory(const QString& directory);

private:
    void DriveChosen(int index);

    DirectoryListBox* directoryList_ = nullptr;
    QHash<QString, QString> currentDirectories_;
};
