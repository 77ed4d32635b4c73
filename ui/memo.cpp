#include "memo.h"

#include <QKeyEvent>

Memo::Memo(QWidget* parent) : QTextEdit(parent) {}

bool Memo::event(QEvent* event)
{
    // An editable box takes these keys itself; a read-only one would let Tab
    // move the focus and pass Enter on to the dialog.
    if (event->type() == QEvent::KeyPress && isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (plain && ((tab && !tabChangesFocus()) || enter)) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}
