#pragma once

#include "list_box.h"

#include <QIcon>

// The directory browser: the path from the root down to the current folder,
// then its subfolders in alphabetical order (hidden ones left out). A
// double-click or Enter opens the highlighted folder; a click only
// highlights it. Each change of folder emits Change with the new folder.
class DirectoryListBox : public ListBox {
    Q_OBJECT

public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    QString Directory() const { return directory_; }
    // Makes `directory` current. A folder that cannot be entered or read
    // raises core::Error with the system's message and changes nothing.
    void SetDirectory(const QString& directory);

signals:
    void Change(const QString& directory);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenHighlighted();
    void Fill(const QStringList& subfolders);

    // Along the path down to the current folder, and for its subfolders.
    const QIcon open_;
    const QIcon closed_;
    QString directory_;
};
