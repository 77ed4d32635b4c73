#pragma once

#include <QString>
#include <QStyleOptionGroupBox>
#include <QWidget>

// A zone: a framed area with its title on the top edge, drawn as the style
// draws a group box. Unlike QGroupBox it measures its title only when it is
// painted, so creating a window of zones loads no font: a change run ends
// before its window is ever painted.
class Zone : public QWidget {
    Q_OBJECT

public:
    Zone(QString title, QWidget* parent);

    QString Title() const { return title_; }
    // The style option the zone is painted with.
    QStyleOptionGroupBox StyleOption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};
