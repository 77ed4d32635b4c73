/*
 * Lists the path to the current folder and its subfolders, and moves between folders through
 * SetDirectory. Double-click and Enter both hand it the full path stored in the highlighted row.
 * It reads the new folder before touching the stored path or the rows, then refills the list and
 * emits Change.
 */
#include "directory_list_box.h"

#include "core/error.h"
#include "error_box.h"
#include "folder_names.h"
#include "platform/system.h"
#include "ui/resource_picture.h"

#include <QDir>
#include <QKeyEvent>

namespace {

constexpr int kPathRole = Qt::UserRole;

// The subfolders of `directory`, sorted, or the system's error.
QStringList ReadSubfolders(const QString& directory)
{
    int error = 0;
    QStringList subfolders = SortedNames(directory, platform::FolderEntry::Kind::Folder, nullptr, error);
    if (error != 0)
        throw core::Error(platform::SystemErrorMessage(error));
    return subfolders;
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent)
    : ListBox(parent), open_(ResourceIcon(QStringLiteral(":/folder-open.png"))),
      closed_(ResourceIcon(QStringLiteral(":/folder-closed.png")))
{
    connect(this, &ListBox::DblClick, this, [this] { RunHandler([this] { OpenHighlighted(); }); });
}

void DirectoryListBox::SetDirectory(const QString& directory)
{
    // Gives equivalent paths one spelling: "/a/b/../c" becomes "/a/c", so asking for the current
    // folder again causes no read and no signal.
    const QString target = QDir::cleanPath(QDir(directory).absolutePath());
    if (target == directory_)
        return;
    const QStringList subfolders = ReadSubfolders(target);
    directory_ = target;
    Fill(subfolders);
    emit Change(directory_);
}

void DirectoryListBox::Fill(const QStringList& subfolders)
{
    clear();
    // The root is "/" on POSIX and the drive ("C:/") elsewhere.
    QStringList parts = directory_.split('/', Qt::SkipEmptyParts);
    // takeFirst also removes the drive from the parts: "C:/a/b" leaves a and b to go under the
    // "C:/" row.
    QString walked = directory_.startsWith('/') ? QStringLiteral("/") : parts.takeFirst() + '/';
    int depth = 0;
    auto addRow = [&](const QString& text, const QString& fullPath, const QIcon& icon) {
        auto* item = new QListWidgetItem(icon, QString(depth * 2, ' ') + text, this);
        item->setData(kPathRole, fullPath);
    };
    addRow(QDir::toNativeSeparators(walked), walked, open_);
    for (const QString& part : parts) {
        ++depth;
        walked = QDir(walked).filePath(part);
        addRow(part, walked, open_);
    }
    ++depth;
    for (const QString& subfolder : subfolders)
        addRow(subfolder, QDir(walked).filePath(subfolder), closed_);
    // The root is row 0, so the count of parts is the current folder's row: 2 for "/usr/share".
    SetItemIndex(static_cast<int>(parts.size()));
}

void DirectoryListBox::OpenHighlighted()
{
    const QListWidgetItem* highlighted = currentItem();
    if (highlighted)
        SetDirectory(highlighted->data(kPathRole).toString());
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        RunHandler([this] { OpenHighlighted(); });
        return;
    }
    ListBox::keyPressEvent(event);
}
