#include "list_box.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

class FixedHeightDelegate final : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

} // namespace

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void ListBox::SetItemHeight(int height)
{
    setItemDelegate(new FixedHeightDelegate(height, this));
    setIconSize({height - 2, height - 2});
}

int ListBox::ItemIndex() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::SetItemIndex(int row)
{
    const QSignalBlocker blocker(this);
    if (row >= 0 && row < count()) {
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        clearSelection();
        setCurrentRow(-1);
    }
    viewport()->update();
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    pressedOnRow_ = event->button() == Qt::LeftButton && itemAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    // The release that ends a double-click is not a click of its own.
    const bool click = pressedOnRow_ && !inDoubleClick_ && ItemIndex() >= 0;
    pressedOnRow_ = false;
    inDoubleClick_ = false;
    if (click)
        emit Click();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    inDoubleClick_ = true;
    emit DblClick();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    // Enter does what a double-click does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit DblClick();
        return;
    }
    const int before = ItemIndex();
    QListWidget::keyPressEvent(event);
    const int after = ItemIndex();
    if (after >= 0 && after != before)
        emit Click();
}
