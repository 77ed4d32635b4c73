#pragma once

#include <QIcon>
#include <QToolButton>
#include <QWidget>

#include <vector>

// A flat tool bar: borderless 25 x 25 buttons side by side, each showing one
// picture of an image list (greyed while disabled), over a transparent ground.
class ToolBar : public QWidget {
    Q_OBJECT

public:
    explicit ToolBar(QWidget* parent = nullptr);

    // Adds the next button, right of the others, showing `image`.
    QToolButton* AddButton(const QIcon& image);
};

// The tool bars' image list: 16 x 16 pictures with masked backgrounds.
std::vector<QIcon> LoadImageList(const QStringList& resourceNames);
