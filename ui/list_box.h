#pragma once

#include <QListWidget>

class RowDelegate;

// A list whose Click and DblClick signals report only what the user does:
// a mouse click on a row (also on the selected one), every row reached with
// the keyboard, and a double-click after the click of its first press, or
// Enter.
// Selecting from code with SetItemIndex reports nothing.
class ListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    // Every row this many pixels high, whatever its font needs. Without it
    // the rows are as high as the font needs, measured when the list is first
    // painted: measuring loads the fonts, which a window that is never
    // painted (a change run's) has no use for.
    void SetItemHeight(int height);

    // The selected row, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int row);

signals:
    void Click();
    void DblClick();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RowDelegate* rows_;
    bool fixedHeight_ = false;
    bool pressedOnRow_ = false;
    bool inDoubleClick_ = false;
};
