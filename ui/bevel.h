#pragma once

#include <QWidget>

// A bevel of which only the top edge is drawn: an etched horizontal line
// along the top of its area.
class TopLineBevel : public QWidget {
    Q_OBJECT

public:
    explicit TopLineBevel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
