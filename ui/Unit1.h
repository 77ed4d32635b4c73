#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AlignmentComboBox;
class BitBtn;
class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class ListBox;
class PreviewPicture;
class ToolBar;
class TrackBar;
class QCheckBox;
class QFrame;
class QGroupBox;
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

    // Controls, in creation order.
    QLabel* Tytul;
    QGroupBox* Podglad;
    PreviewPicture* PodgladImg;
    QCheckBox* PodgladChkBox;
    QGroupBox* Tapety;
    QLabel* LabelSc;
    QLabel* sciezkaLabel;
    QLabel* Label3;
    ToolBar* ToolBar1;
    QToolButton* ToolButton1;
    ToolBar* ToolBar2;
    QToolButton* ToolButton3;
    QToolButton* ToolButton2;
    FileListBox* FileList;
    DirectoryListBox* DirectoryList;
    ListBox* ListBox1;
    DriveComboBox* DriveCombo;
    QPushButton* Zamknij;
    QGroupBox* Konfiguracja;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QFrame* Panel1;
    QRadioButton* Zmiana2a;
    QRadioButton* Zmiana1a;
    QFrame* Panel2;
    QRadioButton* Zmiana2b;
    QRadioButton* Zmiana1b;
    TrackBar* TrackBar1;
    QPushButton* OAutorze;
    AlignmentComboBox* WyrownanieCombo;
    BitBtn* BitBtn1;
    BitBtn* BitBtn2;
    std::vector<QIcon> ImageList;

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
    void ConnectHandlers();
    // Insert, Delete and Ctrl+S for the three tool buttons.
    void ConnectShortcuts();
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
    int alphaBlendValue_ = 255;
    int exitStatus_ = 0;
};
