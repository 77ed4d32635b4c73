#pragma once

#include <QTextEdit>

// A multi-line text box. Even when read-only it keeps the Enter key, and the
// Tab key unless tabChangesFocus() is set, so that neither moves the focus
// nor reaches the dialog's default button.
class Memo : public QTextEdit {
    Q_OBJECT

public:
    explicit Memo(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
