#pragma once

#include "list_box.h"

#include <QAbstractButton>
#include <QTest>

namespace testing_support {

// What a user does with the mouse and keys, sent as real input events.

inline QPoint RowCentre(ListBox* list, int row)
{
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

inline void ClickRow(ListBox* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
}

// The whole sequence a real double-click makes: a click, then the second press
// arriving as a double-click, then its release.
inline void DoubleClick(QWidget* widget, QPoint position)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

inline void DoubleClickRow(ListBox* list, int row)
{
    DoubleClick(list->viewport(), RowCentre(list, row));
}

inline int RowOf(ListBox* list, const QString& text)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().trimmed() == text)
            return row;
    }
    return -1;
}

inline void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

inline void Press(QWidget* widget, Qt::Key key)
{
    widget->setFocus();
    QTest::keyClick(widget, key);
}

} // namespace testing_support
