#pragma once

#include <QDialog>

// The about dialog.
class TOAutorzeFrm : public QDialog {
    Q_OBJECT

public:
    explicit TOAutorzeFrm(QWidget* parent = nullptr);
};

// Created once by the program entry, after the main window.
extern TOAutorzeFrm* OAutorzeFrm;
