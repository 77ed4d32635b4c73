#pragma once

#include <QSlider>

// A vertical track bar with its minimum at the top, as the window's
// transparency slider wants it: arrow keys move by 1, page keys by the page
// step, tick marks on the left at the two ends.
class TrackBar : public QSlider {
    Q_OBJECT

public:
    TrackBar(int minimum, int maximum, QWidget* parent = nullptr);

    int Position() const { return value(); }
    // Limited to the range; emits Change when the position moves.
    void SetPosition(int position) { setValue(position); }

signals:
    void Change();
};
