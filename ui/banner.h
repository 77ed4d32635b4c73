#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// A picture from the program's resources stretched smoothly over its whole
// area. It is decoded when first painted: a change run's window is never
// painted.
class Banner : public QWidget {
    Q_OBJECT

public:
    Banner(QString resource, QWidget* parent);

    // The picture as stored, decoded on first use.
    const QPixmap& Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString resource_;
    mutable QPixmap picture_;
    QPixmap stretched_; // at the size last painted
};
