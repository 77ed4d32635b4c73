#pragma once

#include "list_box.h"

// The file browser: the ordinary, not hidden files of one folder whose names
// match the mask, in alphabetical order. Each refill leaves no selection.
class FileListBox : public ListBox {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    // Patterns separated by ";", matched without regard to letter case.
    void SetMask(const QString& mask);
    void SetDirectory(const QString& directory);
    QString Directory() const { return directory_; }

    // The folder, a separator unless the folder already ends in one, and the
    // selected file's name; empty without a selection.
    QString FileName() const;

    // A file's full path: the folder, a separator unless the folder already
    // ends in one, and the name.
    static QString PathOf(const QString& directory, const QString& name);

    // The names in `directory` that the browser lists for `mask`.
    static QStringList ListFiles(const QString& directory, const QString& mask);

private:
    QString directory_;
    QString mask_ = QStringLiteral("*");
};
