#include "list_box.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

// Rows of one height and of the list's own width: laying them out measures
// no text, and a name too long for the list is elided.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, height_}; }

    int Height() const { return height_; }
    void SetHeight(int height) { height_ = height; }

private:
    int height_ = 0; // 0: not measured yet
};

ListBox::ListBox(QWidget* parent) : QListWidget(parent), rows_(new RowDelegate(this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(rows_);
}

void ListBox::SetItemHeight(int height)
{
    fixedHeight_ = true;
    rows_->SetHeight(height);
    setIconSize({height - 2, height - 2});
    scheduleDelayedItemsLayout();
}

void ListBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange && !fixedHeight_)
        rows_->SetHeight(0);
    QListWidget::changeEvent(event);
}

void ListBox::paintEvent(QPaintEvent* event)
{
    if (!fixedHeight_ && rows_->Height() == 0) {
        // The height the style gives a row of one line of text in this font.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("Xg");
        rows_->SetHeight(style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, {}, this).height());
        doItemsLayout();
    }
    QListWidget::paintEvent(event);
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
