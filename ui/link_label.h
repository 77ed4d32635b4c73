#pragma once

#include <QLabel>

// A label the user can point at and click: it reports every mouse movement
// over it, the pointer leaving it, and a click (the left button pressed and
// released on it). Its look is left to whoever handles those.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void MouseMove();
    void MouseLeave();
    void Click();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};
