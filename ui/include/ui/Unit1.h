#pragma once

#include "ui/control_states.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AlignmentComboBox;
class Banner;
class BitBtn;
class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class ListBox;
class PreviewPicture;
class ToolBar;
class TrackBar;
class WindowOpacity;
class Zone;
class QCheckBox;
class QFrame;
class QIcon;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace core {
struct Desktop;
}
namespace platform {
class WallpaperService;
}

// The main window: the browser, the preview, the wallpaper list and the
// configuration. Its creation runs FormCreate, the start-up sequence that
// loads the settings and, given the change switch, performs the change run.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // `arguments` is the command line without the program's name.
    TForm1(QStringList arguments, std::unique_ptr<platform::WallpaperService> wallpaperService,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // The window's opacity, 0 (transparent) to 255 (opaque).
    int AlphaBlendValue() const { return alphaBlendValue_; }
    // The program's exit status once the window is closed: a change run's
    // outcome (core::ExitStatus), else 0.
    int ExitStatus() const { return exitStatus_; }
    // True once the program's end has been asked for (a change run that
    // ended well, or a close button).
    bool EndRequested() const { return endRequested_; }

    // Controls, in creation order.
    Banner* Tytul;                      // banner along the left edge
    Zone* Podglad;                      // preview zone
    PreviewPicture* PodgladImg;         // preview picture
    QCheckBox* PodgladChkBox;           // preview on or off
    Zone* Tapety;                       // wallpaper zone
    QLabel* LabelSc;                    // path caption
    QLabel* sciezkaLabel;               // path of the selected picture
    QLabel* Label3;                     // alignment selector's caption
    ToolBar* ToolBar1;                  // holds the add tool button
    QToolButton* ToolButton1;           // add the browser's file to the list
    ToolBar* ToolBar2;                  // holds the save and remove tool buttons
    QToolButton* ToolButton3;           // save, the window staying open
    QToolButton* ToolButton2;           // remove the selected list entry
    FileListBox* FileList;              // file browser
    DirectoryListBox* DirectoryList;    // folder browser
    ListBox* ListBox1;                  // the wallpaper list, row i showing entry i
    DriveComboBox* DriveCombo;          // drive selector
    QPushButton* Zamknij;               // save and close
    Zone* Konfiguracja;                 // configuration zone
    QLabel* Label1;                     // frequency caption
    QLabel* Label2;                     // order caption
    QLabel* Label4;                     // transparency caption
    QFrame* Panel1;                     // holds the order pair
    QRadioButton* Zmiana2a;             // order: at random
    QRadioButton* Zmiana1a;             // order: the list's
    QFrame* Panel2;                     // holds the frequency pair
    QRadioButton* Zmiana2b;             // frequency: each start of the system
    QRadioButton* Zmiana1b;             // frequency: each new day
    TrackBar* TrackBar1;                // the window's transparency
    QPushButton* OAutorze;              // opens the about dialog
    AlignmentComboBox* WyrownanieCombo; // alignment of the selected entry
    BitBtn* BitBtn1;                    // close without saving
    BitBtn* BitBtn2;                    // remove the autostart entry
    std::vector<QIcon> ImageList;       // the three tool buttons' pictures

    // Event handlers.
    void FormCreate();
    void DirectoryListChange();
    void FileListClick();
    void FileListDblClick();
    void ListBox1Click();
    void ListBox1DblClick();
    void PodgladChkBoxClick();
    void ToolButton1Click();
    void ToolButton2Click();
    void WyrownanieComboChange();
    void TrackBar1Change();
    void ToolButton3Click();
    void ZamknijClick();
    void BitBtn2Click();
    void OAutorzeClick();

private:
    void CreateControls();
    // The settings read at the start, into the list and the controls.
    void LoadStartupSettings();
    void ConnectHandlers();
    // Insert, Delete and Ctrl+S for the three tool buttons.
    void ConnectShortcuts();
    // Enables and disables the switched controls as the state's row says.
    void ApplyControlStates(WindowState state);
    void SetAlphaBlendValue(int value);
    void RequestEnd();
    // The settings with the autostart entry; the folder only when given.
    void Save(const std::optional<std::string>& directory);
    void SetPathLabel(const QString& text);
    core::Desktop Desktop() const;
    // The list entry of the list box's selected row; null without one.
    std::string* SelectedEntry() const;

    QStringList arguments_;
    std::unique_ptr<platform::WallpaperService> wallpaperService_;
    std::unique_ptr<WindowOpacity> opacity_;
    int alphaBlendValue_ = 255;
    int exitStatus_ = 0;
    bool endRequested_ = false;
};
