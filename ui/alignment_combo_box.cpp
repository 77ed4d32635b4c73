/*
 * Shows a fixed list of choices with plainly painted rows, and forwards only the activated signal
 * as Change.
 */
#include "alignment_combo_box.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

class PlainItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width is still the base class's measurement; only the height is fixed.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 12};
    }
};

} // namespace

AlignmentComboBox::AlignmentComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Parented to the combo box, so it is deleted along with it.
    setItemDelegate(new PlainItemDelegate(this));
    // Emitted for a user's pick, even of the item already selected, but not by setCurrentIndex.
    connect(this, &QComboBox::activated, this, &AlignmentComboBox::Change);
}

void AlignmentComboBox::SetItemIndex(int index)
{
    const QSignalBlocker blocker(this);
    // With 3 items, 2 is kept, while 3 and -5 both become -1.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}
