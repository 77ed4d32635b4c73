#include "file_list_box.h"

#include "platform/folder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

FileListBox::FileListBox(QWidget* parent)
    : ListBox(parent)
{
}

void FileListBox::SetMask(const QString& mask)
{
    mask_ = mask;
    if (!directory_.isEmpty())
        SetDirectory(directory_);
}

QStringList FileListBox::ListFiles(const QString& directory, const QString& mask)
{
    std::vector<QRegularExpression> patterns;
    for (const QString& pattern : mask.split(';', Qt::SkipEmptyParts)) {
        patterns.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                              QRegularExpression::CaseInsensitiveOption);
    }
    // A folder that cannot be read lists what could be read of it.
    int error = 0;
    QStringList names;
    for (const platform::FolderEntry& entry : platform::ListFolder(QFile::encodeName(directory).toStdString(), error)) {
        // A name with a line break could not be stored in the settings file.
        if (entry.kind != platform::FolderEntry::Kind::File || entry.name.find_first_of("\r\n") != std::string::npos)
            continue;
        const QString name = QFile::decodeName(QByteArray::fromStdString(entry.name));
        for (const QRegularExpression& pattern : patterns) {
            if (pattern.match(name).hasMatch()) {
                names.append(name);
                break;
            }
        }
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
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
