/*
 * Fills the list with the names in one folder that match a wildcard mask, and turns the selected
 * row back into a full path. Folder and mask are both kept, so setting either one reads the folder
 * again, and the path is built from the kept folder and the row's text.
 */
#include "file_list_box.h"

#include "folder_names.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

FileListBox::FileListBox(QWidget* parent) : ListBox(parent) {}

void FileListBox::SetMask(const QString& mask)
{
    mask_ = mask;
    // Until a folder is set there is nothing to list; the mask then waits for the first
    // SetDirectory.
    if (!directory_.isEmpty())
        SetDirectory(directory_);
}

QStringList FileListBox::ListFiles(const QString& directory, const QString& mask)
{
    std::vector<QRegularExpression> patterns;
    for (const QString& pattern : mask.split(';', Qt::SkipEmptyParts)) {
        // "*.bmp; *.jpg" gives two patterns, the blank after ";" trimmed. Each must match the
        // whole name; an empty mask gives no pattern and lists nothing.
        patterns.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                              QRegularExpression::CaseInsensitiveOption);
    }
    const auto wanted = [&](const QString& name) {
        // A name with a line break could not be stored in the settings file.
        if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
            return false;
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const QRegularExpression& pattern) { return pattern.match(name).hasMatch(); });
    };
    // A folder that cannot be read lists what could be read of it.
    int error = 0;
    return SortedNames(directory, platform::FolderEntry::Kind::File, wanted, error);
}

void FileListBox::SetDirectory(const QString& directory)
{
    directory_ = directory;
    setUpdatesEnabled(false);
    clear();
    addItems(ListFiles(directory, mask_));
    SetItemIndex(-1);
    setUpdatesEnabled(true);
}

QString FileListBox::FileName() const
{
    const int row = ItemIndex();
    if (row < 0)
        return {};
    return PathOf(directory_, item(row)->text());
}

QString FileListBox::PathOf(const QString& directory, const QString& name)
{
    const QString separator = directory.endsWith('/') ? QString() : QStringLiteral("/");
    return QDir::toNativeSeparators(directory + separator + name);
}
