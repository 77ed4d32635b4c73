/*
 * Turns a folder's entries into a sorted list of names, checking the kind before a name is decoded
 * and offered to the filter.
 */
#include "folder_names.h"

#include <QFile>

#include <algorithm>

QStringList SortedNames(const QString& folder, platform::FolderEntry::Kind kind,
                        const std::function<bool(const QString&)>& wanted, int& error)
{
    QStringList names;
    for (const platform::FolderEntry& entry : platform::ListFolder(QFile::encodeName(folder).toStdString(), error)) {
        if (entry.kind != kind)
            continue;
        QString name = QFile::decodeName(QByteArray::fromStdString(entry.name));
        if (!wanted || wanted(name))
            names.append(std::move(name));
    }
    // Names that differ only in letter case compare equal, so their relative order is not fixed.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}
