#pragma once

#include <QComboBox>
#include <QHash>

// The drive selector: the volumes a user browses (the root and the real
// mounted volumes, no pseudo file systems). Picking one asks, by
// DirectoryChosen, for the folder last shown on it.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    // Shows the drive that holds `directory`, remembered as its current folder.
    void FollowDirectory(const QString& directory);

signals:
    // A drive other than the current folder's was picked: its last folder, or
    // its root.
    void DirectoryChosen(const QString& directory);

private:
    void DriveChosen(int index);

    QString directory_;
    QHash<QString, QString> currentDirectories_;
};
