#pragma once

#include <QComboBox>

// The alignment selector: a drop-down list without an edit box whose items are
// drawn plainly, 12 pixels high, text 2 pixels from the left. Change reports
// only an item the user picks; SetItemIndex from code reports nothing.
class AlignmentComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit AlignmentComboBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    // An index outside the items leaves no item selected.
    void SetItemIndex(int index);

signals:
    void Change();
};
