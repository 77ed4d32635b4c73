#pragma once

#include <QDialog>
#include <QString>

class BitBtn;
class LinkLabel;
class Memo;
class QLabel;
class TopLineBevel;

// The two addresses the about dialog shows and opens.
struct AboutAddresses {
    QString web;   // opened as it is
    QString email; // opened as "mailto:" followed by it
};

// The addresses this build was configured with: the CMake cache values
// MORVELANT_WEB_ADDRESS and MORVELANT_EMAIL_ADDRESS.
AboutAddresses ConfiguredAboutAddresses();

// The about dialog: logo, icon, description, dateline and the web and mail
// links. Created once and hidden; each showing shows the same object again.
class TOAutorzeFrm : public QDialog {
    Q_OBJECT

public:
    explicit TOAutorzeFrm(QWidget* parent = nullptr, AboutAddresses addresses = ConfiguredAboutAddresses());

    // Makes the controls before the dialog is first shown: laying out their
    // texts loads the fonts, and decoding the pictures takes time, which a
    // change run, where the dialog is never shown, has no use for.
    void setVisible(bool visible) override;

    // Controls, in creation order; null until the dialog is first shown.
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    TopLineBevel* Bevel1 = nullptr;
    QLabel* Label2 = nullptr;
    BitBtn* BitBtn1 = nullptr;
    Memo* Memo1 = nullptr;
    LinkLabel* Label3 = nullptr;
    LinkLabel* Label4 = nullptr;

    // Event handlers.
    void Label3MouseMove();
    void Label3MouseLeave();
    void Label4MouseMove();
    void Label3Click();
    void Label4MouseLeave();
    void Label4Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();

    AboutAddresses addresses_;
};

// Created once by the program entry, after the main window.
extern TOAutorzeFrm* OAutorzeFrm;
