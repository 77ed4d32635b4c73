/*
 * Builds the main window of a wallpaper changer and ties its controls to the settings, the
 * wallpaper list and the desktop. The constructor creates the controls, connects them and then
 * loads the settings; started with a change switch, it may also change the wallpaper and ask the
 * program to end. A picture comes either from the file browser or from the saved list, and
 * selecting in one clears the other. Rows of ListBox1 and entries of core::WallpaperList share
 * their indexes, so both must change together. Edits stay in memory until Save, and work on the
 * desktop, settings file or autostart takes a ChangeLock.
 */
#include "ui/Unit1.h"

#include "alignment_combo_box.h"
#include "banner.h"
#include "bit_btn.h"
#include "core/autostart.h"
#include "core/change_lock.h"
#include "core/change_run.h"
#include "core/set_wallpaper.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/wallpaper_entry.h"
#include "core/wallpaper_list.h"
#include "directory_list_box.h"
#include "drive_combo_box.h"
#include "error_box.h"
#include "file_list_box.h"
#include "list_box.h"
#include "look.h"
#include "on_screen.h"
#include "platform/message_line.h"
#include "platform/wallpaper_service.h"
#include "preview_picture.h"
#include "screen_bits.h"
#include "tool_bar.h"
#include "track_bar.h"
#include "ui/oautorze.h"
#include "ui/resource_picture.h"
#include "window_opacity.h"
#include "zone.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

#include <iostream>

namespace {

constexpr int kWindowWidth = 598;
constexpr int kWindowHeight = 408;

// Connects a control's event to a handler of the window; an error the
// handler raises is shown in the error box.
template <typename Sender, typename Signal>
void Bind(Sender* sender, Signal signal, TForm1* form, void (TForm1::*handler)())
{
    // The form is the connection's context, so the connection ends with the form. The lambda takes
    // no arguments, which lets signals that carry some, such as clicked(bool), reach handlers that
    // take none.
    QObject::connect(sender, signal, form, [form, handler] { RunHandler([&] { (form->*handler)(); }); });
}

QLabel* MakeLabel(QWidget* parent, QRect geometry, const QString& caption, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setFont(font);
    SetTextColor(label, color);
    return label;
}

Zone* MakeZone(QWidget* parent, QRect geometry, const QString& caption, const QFont& font)
{
    auto* zone = new Zone(caption, parent);
    zone->setGeometry(geometry);
    // The title's look; every control inside states its own font and colour.
    zone->setFont(font);
    SetTextColor(zone, colors::kNavy);
    SetBackgroundColor(zone, colors::kWindow);
    return zone;
}

// Tab reaches a pair of radio buttons at its selected one; the arrow keys
// move between the two.
void KeepTabStopOnSelected(QRadioButton* first, QRadioButton* second)
{
    // ClickFocus takes the unselected button out of the Tab order but leaves it open to the mouse.
    // A switch toggles both buttons, and the last call sees the final state.
    const auto follow = [first, second] {
        for (QRadioButton* radio : {first, second})
            radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    for (QRadioButton* radio : {first, second})
        QObject::connect(radio, &QRadioButton::toggled, radio, follow);
    // Sets the policies for the present selection, as no toggled signal has come yet.
    follow();
}

QRadioButton* MakeRadio(QWidget* parent, QRect geometry, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setGeometry(geometry);
    radio->setFont(UiFont("Arial", 9));
    SetTextColor(radio, colors::kText);
    SetBackgroundColor(radio, colors::kWindow);
    return radio;
}

// Base is the palette role that item views paint behind their rows, so the background goes there
// and not into the window colour.
template <typename List>
List* MakeList(QWidget* parent, QRect geometry, const QFont& font, const QColor& background)
{
    auto* list = new List(parent);
    list->setGeometry(geometry);
    list->setFont(font);
    SetTextColor(list, colors::kText);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, background);
    list->setPalette(palette);
    return list;
}

} // namespace

// The order of the steps matters. The controls must exist before they are connected, opacity_
// before the settings set a value through it, and the handlers before FormCreate, so that a folder
// restored from the settings runs DirectoryListChange.
TForm1::TForm1(QStringList arguments, std::unique_ptr<platform::WallpaperService> wallpaperService, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      arguments_(std::move(arguments)), wallpaperService_(std::move(wallpaperService))
{
    CreateControls();
    opacity_ = std::make_unique<WindowOpacity>(this, WindowOpacity::ForPlatform());
    // Comes before ConnectHandlers, so the first folder fills the file list and the drive
    // selector, connected in CreateControls, without running the window's own handler.
    RunHandler([this] { DirectoryList->SetDirectory(QDir::currentPath()); });
    ConnectHandlers();
    ConnectShortcuts();
    RunHandler([this] { FormCreate(); });
}

// Defined here, where the headers of the types held by unique_ptr are included, since destroying
// them needs their complete types.
TForm1::~TForm1() = default;

// The lists and combo boxes are children of the window, not of the zone they appear in, so their
// coordinates are the window's. FileList at 255, 232 lies at 175, 56 within Tapety, which starts
// at 80, 176. They are created after the zone and therefore stack above it.
void TForm1::CreateControls()
{
    setWindowTitle(QStringLiteral("Morvelant 1.0"));
    setWindowIcon(ResourceIcon(QStringLiteral(":/icon.png")));
    setFixedSize(kWindowWidth, kWindowHeight);
    PlaceOnScreen(this, {251, 209});
    setFont(UiFont("MS Sans Serif", 7));
    SetWindowLook(this, colors::kWindow);
    SetTextColor(this, colors::kText);

    // The order fixes the indexes used below: 0 adds, 1 removes, 2 saves. ToolButton3 therefore
    // takes image 2 and ToolButton2 image 1.
    ImageList = LoadImageList(
        {QStringLiteral(":/tool-add.png"), QStringLiteral(":/tool-remove.png"), QStringLiteral(":/tool-save.png")});

    Tytul = new Banner(QStringLiteral(":/banner.png"), this);
    Tytul->setGeometry(0, 0, 73, 417);

    Podglad = MakeZone(this, {80, 8, 161, 161}, QStringLiteral("  Strefa podglądu  "),
                       UiFont("Verdana", 13, true, true));
    PodgladImg = new PreviewPicture(Podglad);
    PodgladImg->setGeometry(8, 40, 145, 113);
    PodgladChkBox = new QCheckBox(QStringLiteral("Podgląd"), Podglad);
    PodgladChkBox->setGeometry(8, 19, 97, 17);
    PodgladChkBox->setFont(UiFont("Arial", 9));
    SetTextColor(PodgladChkBox, colors::kText);
    PodgladChkBox->setChecked(true);

    Tapety = MakeZone(this, {80, 176, 497, 225}, QStringLiteral("  Strefa  tapet  "),
                      UiFont("Verdana", 13, true, true));
    LabelSc = MakeLabel(Tapety, {8, 204, 90, 13}, QStringLiteral("Sciezka do tapety:"), UiFont("Arial Black", 9),
                        colors::kNavy);
    sciezkaLabel = MakeLabel(Tapety, {101, 206, 2, 11}, QString(), UiFont("MS Serif", 9), colors::kNavy);
    Label3 = MakeLabel(Tapety, {336, 16, 96, 12}, QStringLiteral("Sposób rozmieszczenia"), UiFont("Arial", 9),
                       colors::kText);
    ToolBar1 = new ToolBar(Tapety);
    ToolBar1->setGeometry(298, 24, 31, 33);
    ToolButton1 = ToolBar1->AddButton(ImageList[0]);
    ToolButton1->setToolTip(QStringLiteral("Dodaj"));
    ToolBar2 = new ToolBar(Tapety);
    ToolBar2->setGeometry(435, 25, 55, 29);
    ToolButton3 = ToolBar2->AddButton(ImageList[2]);
    ToolButton2 = ToolBar2->AddButton(ImageList[1]);

    FileList = MakeList<FileListBox>(this, {255, 232, 148, 145}, UiFont("MS Sans Serif", 5), colors::kBrowser);
    FileList->setToolTip(QStringLiteral("Kliknij podwojnie by ustawic tapete"));
    FileList->SetMask(QStringLiteral("*.jpg;*.bmp"));
    FileList->SetItemHeight(13);
    DirectoryList = MakeList<DirectoryListBox>(this, {96, 232, 148, 145}, UiFont("MS Sans Serif", 9), colors::kBrowser);
    DirectoryList->SetItemHeight(16);
    ListBox1 = MakeList<ListBox>(this, {415, 232, 148, 145}, UiFont("MS Sans Serif", 9), colors::kList);
    DriveCombo = new DriveComboBox(this);
    DriveCombo->setGeometry(99, 208, 145, 19);
    SetBackgroundColor(DriveCombo, colors::kWhite);
    // The browser's parts in step: a change of folder moves the drive
    // selector and refills the file list; a drive picked opens its folder.
    connect(DirectoryList, &DirectoryListBox::Change, DriveCombo, &DriveComboBox::FollowDirectory);
    // Connected before the window's handler for the same signal. Qt calls slots in the order of
    // connection, so the file list already shows the new folder when DirectoryListChange runs.
    connect(DirectoryList, &DirectoryListBox::Change, FileList, &FileListBox::SetDirectory);
    connect(DriveCombo, &DriveComboBox::DirectoryChosen, DirectoryList,
            [this](const QString& directory) { RunHandler([&] { DirectoryList->SetDirectory(directory); }); });

    Zamknij = new QPushButton(QStringLiteral("&Zamknij i zapisz "), this);
    Zamknij->setGeometry(496, 147, 97, 25);

    Konfiguracja = MakeZone(this, {248, 8, 241, 161}, QStringLiteral("  Strefa  konfiguracji  "),
                            UiFont("MS Sans Serif", 13, true, true));
    const QFont heading = UiFont("MS Serif", 9, true, true);
    Label1 = MakeLabel(Konfiguracja, {7, 84, 137, 11}, QStringLiteral("Częstoliwosc zmiany tapety"), heading,
                       colors::kNavy);
    Label2 = MakeLabel(Konfiguracja, {7, 28, 115, 11}, QStringLiteral("Kolejnosc wyswietlania"), heading,
                       colors::kNavy);
    Label4 = MakeLabel(Konfiguracja, {119, 140, 117, 11}, QStringLiteral("Suwak przezroczystosci"), heading,
                       colors::kNavy);
    // Radio buttons exclude one another among children of the same parent. Separate panels keep
    // the choice of order independent of the choice of time.
    Panel1 = new QFrame(Konfiguracja);
    Panel1->setGeometry(8, 48, 177, 33);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    SetBackgroundColor(Panel1, Panel1->palette().color(QPalette::Button));
    Zmiana2a = MakeRadio(Panel1, {0, 16, 177, 17}, QStringLiteral("Losowanie tapety z listy"));
    Zmiana1a = MakeRadio(Panel1, {0, 0, 177, 17}, QStringLiteral("Tapety zmieniaja się wedlug listy"));
    Zmiana1a->setChecked(true);
    // Called once a button is checked, so the pair starts with one of them in the Tab order.
    KeepTabStopOnSelected(Zmiana1a, Zmiana2a);
    Panel2 = new QFrame(Konfiguracja);
    Panel2->setGeometry(8, 104, 201, 35);
    SetBackgroundColor(Panel2, colors::kWindow);
    Zmiana2b = MakeRadio(Panel2, {0, 16, 201, 17}, QStringLiteral("Zmiana z każdym uruchomieniem Windows"));
    Zmiana1b = MakeRadio(Panel2, {0, 0, 201, 17}, QStringLiteral("Tapeta zmienia się z każdym nowym dniem"));
    Zmiana1b->setChecked(true);
    KeepTabStopOnSelected(Zmiana1b, Zmiana2b);
    TrackBar1 = new TrackBar(150, 255, Konfiguracja);
    TrackBar1->setGeometry(208, 16, 25, 126);
    TrackBar1->setPageStep(2);
    TrackBar1->SetPosition(255);

    OAutorze = new QPushButton(QStringLiteral("&O programie..."), this);
    OAutorze->setGeometry(496, 115, 97, 25);
    OAutorze->setFont(UiFont("MS Sans Serif", 7));
    SetTextColor(OAutorze, colors::kNavy);

    WyrownanieCombo = new AlignmentComboBox(this);
    WyrownanieCombo->setGeometry(416, 206, 89, 18);
    WyrownanieCombo->setToolTip(QStringLiteral("Tu mozesz ustawic sposob rozmieszczenia na pulpicie"));
    // The font before the items: a font change lays the items out again,
    // which measures their texts and so loads the fonts.
    WyrownanieCombo->setFont(UiFont("Arial", 9));
    WyrownanieCombo->addItems(
        {QStringLiteral("Do środka"), QStringLiteral("Rozciągnięcie"), QStringLiteral("Sąsiadująco")});
    SetTextColor(WyrownanieCombo, colors::kText);
    SetBackgroundColor(WyrownanieCombo, colors::kWhite);
    WyrownanieCombo->SetItemIndex(0);

    BitBtn1 = new BitBtn(BitBtn::Kind::Close, QStringLiteral("&Zamknij"), this);
    BitBtn1->setGeometry(496, 80, 97, 25);
    BitBtn1->setFont(UiFont("MS Sans Serif", 7));
    SetTextColor(BitBtn1, colors::kBlack);
    BitBtn2 = new BitBtn(BitBtn::Kind::Abort, QStringLiteral("Skasuj z rejestru"), this);
    BitBtn2->setGeometry(496, 48, 97, 25);
    BitBtn2->setFont(UiFont("Arial", 9));
    SetTextColor(BitBtn2, colors::kBlack);
    // Has to follow the creation of the controls it switches, the tool buttons, preview box,
    // alignment box and path labels.
    ApplyControlStates(WindowState::Created);

    // Each control answers to its own name.
    const std::pair<QWidget*, const char*> named[]{
        {Tytul, "Tytul"},
        {Podglad, "Podglad"},
        {PodgladImg, "PodgladImg"},
        {PodgladChkBox, "PodgladChkBox"},
        {Tapety, "Tapety"},
        {LabelSc, "LabelSc"},
        {sciezkaLabel, "sciezkaLabel"},
        {Label3, "Label3"},
        {ToolBar1, "ToolBar1"},
        {ToolButton1, "ToolButton1"},
        {ToolBar2, "ToolBar2"},
        {ToolButton3, "ToolButton3"},
        {ToolButton2, "ToolButton2"},
        {FileList, "FileList"},
        {DirectoryList, "DirectoryList"},
        {ListBox1, "ListBox1"},
        {DriveCombo, "DriveCombo"},
        {Zamknij, "Zamknij"},
        {Konfiguracja, "Konfiguracja"},
        {Label1, "Label1"},
        {Label2, "Label2"},
        {Label4, "Label4"},
        {Panel1, "Panel1"},
        {Zmiana2a, "Zmiana2a"},
        {Zmiana1a, "Zmiana1a"},
        {Panel2, "Panel2"},
        {Zmiana2b, "Zmiana2b"},
        {Zmiana1b, "Zmiana1b"},
        {TrackBar1, "TrackBar1"},
        {OAutorze, "OAutorze"},
        {WyrownanieCombo, "WyrownanieCombo"},
        {BitBtn1, "BitBtn1"},
        {BitBtn2, "BitBtn2"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QLatin1String(name));

    // Tab order, parent by parent as the controls were laid out.
    const QList<QWidget*> tabOrder{FileList,  DirectoryList, DriveCombo,      ListBox1, PodgladChkBox,
                                   Zamknij,   Zmiana2a,      Zmiana1a,        Zmiana2b, Zmiana1b,
                                   TrackBar1, OAutorze,      WyrownanieCombo, BitBtn1,  BitBtn2};
    // Links neighbours in the list: 15 controls make 14 calls. To insert a control, put it at its
    // place in the list.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm1::ConnectHandlers()
{
    Bind(DirectoryList, &DirectoryListBox::Change, this, &TForm1::DirectoryListChange);
    Bind(FileList, &ListBox::Click, this, &TForm1::FileListClick);
    Bind(FileList, &ListBox::DblClick, this, &TForm1::FileListDblClick);
    Bind(ListBox1, &ListBox::Click, this, &TForm1::ListBox1Click);
    Bind(ListBox1, &ListBox::DblClick, this, &TForm1::ListBox1DblClick);
    // Bound to clicked, not toggled, so that checking the box from code does not run the handler.
    Bind(PodgladChkBox, &QCheckBox::clicked, this, &TForm1::PodgladChkBoxClick);
    Bind(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
    Bind(ToolButton2, &QToolButton::clicked, this, &TForm1::ToolButton2Click);
    Bind(WyrownanieCombo, &AlignmentComboBox::Change, this, &TForm1::WyrownanieComboChange);
    Bind(TrackBar1, &TrackBar::Change, this, &TForm1::TrackBar1Change);
    Bind(ToolButton3, &QToolButton::clicked, this, &TForm1::ToolButton3Click);
    Bind(Zamknij, &QPushButton::clicked, this, &TForm1::ZamknijClick);
    Bind(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    Bind(OAutorze, &QPushButton::clicked, this, &TForm1::OAutorzeClick);
}

void TForm1::ConnectShortcuts()
{
    // The tool buttons take no focus; their keys click them, which does
    // nothing while a button is disabled.
    const std::pair<QKeySequence, QToolButton*> keys[]{
        {QKeySequence(Qt::Key_Insert), ToolButton1},
        {QKeySequence(Qt::Key_Delete), ToolButton2},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ToolButton3},
    };
    for (const auto& [key, button] : keys)
        connect(new QShortcut(key, this), &QShortcut::activated, button, &QToolButton::click);
}

// Switch::Keep leaves a control as it was, so the result can depend on the states applied earlier.
// The click handlers rely on this when they apply one state before the preview and another after
// it.
void TForm1::ApplyControlStates(WindowState state)
{
    const ControlStates states = ControlStatesAfter(state);
    const std::pair<QWidget*, Switch> switches[]{
        {ToolButton1, states.add},        {ToolButton3, states.save},          {ToolButton2, states.remove},
        {PodgladChkBox, states.preview},  {WyrownanieCombo, states.alignment}, {LabelSc, states.pathCaption},
        {sciezkaLabel, states.pathLabel},
    };
    for (const auto& [control, to] : switches) {
        if (to != Switch::Keep)
            control->setEnabled(to == Switch::On);
    }
}

// Asked for anew at each use, so the colour depth is that of the screen the window is on at that
// moment. Without a screen it falls back to 32 bits.
core::Desktop TForm1::Desktop() const
{
    const QScreen* screen = this->screen();
    return {*wallpaperService_, screen ? ScreenBitsPerPixel(*screen) : 32};
}

void TForm1::RequestEnd()
{
    endRequested_ = true;
    // Queued: it takes effect once the running handler has returned, and an
    // exit asked for before the loop runs would be dropped. The loop ends
    // without first closing the windows one by one, as quit() would: under
    // Wine that closing went round for minutes.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// Keeps the value beside the window's real opacity; TrackBar1Change compares with it and Save
// stores it. Requires opacity_ to exist.
void TForm1::SetAlphaBlendValue(int value)
{
    alphaBlendValue_ = value;
    opacity_->Set(value);
}

void TForm1::LoadStartupSettings()
{
    // Adds a row for each name reported, in that order. SelectedEntry uses the row number as the
    // index into core::WallpaperList.
    const core::StartupSettings startup = core::ReadStartupSettings(
        [this](const std::string& name) { ListBox1->addItem(QString::fromStdString(name)); });
    if (startup.opacity) {
        // Keeps the low eight bits, so a stored 300 becomes 44. The value is set before the slider
        // moves, so a Change event carrying the same value finds nothing to do.
        SetAlphaBlendValue(*startup.opacity & 0xFF);
        TrackBar1->SetPosition(AlphaBlendValue());
    }
    (startup.listOrder ? Zmiana1a : Zmiana2a)->setChecked(true);
    (startup.eachNewDay ? Zmiana1b : Zmiana2b)->setChecked(true);
    const QString directory = QString::fromStdString(startup.directory);
    // A stored folder that is empty or no longer exists is passed over, and the browser stays in
    // the current directory set by the constructor.
    if (!directory.isEmpty() && QFileInfo(directory).isDir())
        DirectoryList->SetDirectory(directory);
}

void TForm1::FormCreate()
{
    using namespace core;
    // value(0) gives an empty string when the program was started without arguments.
    const std::string first = arguments_.value(0).toStdString();
    if (!IsChangeSwitch(first)) {
        LoadStartupSettings();
        return;
    }
    // Until the change run has ended well; the window shows its error as ever,
    // and a script sees it on standard error and in the exit status.
    exitStatus_ = kExitFailed;
    try {
        // Taken before the settings are read, so that reading them, deciding and changing the
        // wallpaper form one turn under the lock.
        const ChangeLock turn;
        LoadStartupSettings();
        // The switch was given but no change is due. This path returns without RequestEnd, so the
        // program is not told to end here.
        if (!ChangeRunAsked(first)) {
            exitStatus_ = kExitSucceeded;
            return;
        }
        // The radio buttons carry the order and timing that LoadStartupSettings has just read, so
        // the loading must come first.
        exitStatus_ = PerformChangeRun(Zmiana1a->isChecked(), Zmiana1b->isChecked(), TodaysDay(), Desktop())
                          ? kExitSucceeded
                          : kExitNotShown;
    } catch (const std::exception& error) {
        platform::WriteMessageLine(std::cerr, error.what());
        // Passed on to RunHandler in the constructor, which shows the error box. The lock was
        // released when the exception left the try block, so it is not held while the box is open.
        // RequestEnd is not reached.
        throw;
    }
    // Outside the try block, so the lock is already released when the end is requested.
    RequestEnd();
}

void TForm1::SetPathLabel(const QString& text)
{
    // One line that sizes itself to its text when the text changes.
    if (text == sciezkaLabel->text())
        return;
    // The label starts 2 pixels wide and would cut off the path without the adjustment.
    sciezkaLabel->setText(text);
    sciezkaLabel->adjustSize();
}

// The selected file belonged to the old folder, so the preview, the path and the selection in the
// saved list are cleared together.
void TForm1::DirectoryListChange()
{
    ApplyControlStates(WindowState::DirectoryChanged);
    PodgladImg->hide();
    SetPathLabel(QString());
    ListBox1->SetItemIndex(-1);
}

void TForm1::FileListClick()
{
    // The states are applied in two steps around the preview. If loading the picture raises an
    // error, the rest of the handler is skipped and the first step's states stand.
    ApplyControlStates(WindowState::FileClickedBeforePreview);
    if (PodgladChkBox->isChecked()) {
        PodgladImg->show();
        PodgladImg->LoadFromFile(FileList->FileName());
    }
    // Clears the selection in the saved list, so that SelectedEntry gives null and a change of
    // alignment cannot alter an entry while a file is selected.
    ListBox1->SetItemIndex(-1);
    ApplyControlStates(WindowState::FileClickedAfterPreview);
    SetPathLabel(FileList->FileName());
}

void TForm1::FileListDblClick()
{
    // Without a selected file there is nothing to set; an empty path would
    // clear the desktop's wallpaper.
    if (FileList->ItemIndex() < 0)
        return;
    // Held until the handler returns, so a change run that takes the same lock cannot set a
    // wallpaper in between.
    const core::ChangeLock turn;
    core::SetWallpaper(core::NewWallpaperEntry(FileList->FileName().toStdString()), Desktop());
}

// Gives null when no row is selected. The pointer leads into the list itself, which lets
// WyrownanieComboChange edit the entry in place; do not keep it across Append or Remove, which may
// move or destroy the string.
std::string* TForm1::SelectedEntry() const
{
    const int row = ListBox1->ItemIndex();
    return row < 0 ? nullptr : &core::WallpaperList.At(row);
}

// Runs on a click and also from ToolButton2Click, to show the entry that took the place of a
// removed one.
void TForm1::ListBox1Click()
{
    const std::string* entry = SelectedEntry();
    if (!entry)
        return;
    const QString path = QString::fromStdString(core::WallpaperEntryPath(*entry));
    ApplyControlStates(WindowState::EntryClickedBeforePreview);
    if (PodgladChkBox->isChecked()) {
        PodgladImg->LoadFromFile(path);
        PodgladImg->show();
    }
    FileList->SetItemIndex(-1);
    ApplyControlStates(WindowState::EntryClickedAfterPreview);
    SetPathLabel(path);
    // The alignment box follows the entry's own style, so a later change in the box starts from
    // what the entry holds.
    WyrownanieCombo->SetItemIndex(core::WallpaperEntryStyleIndex(*entry));
}

void TForm1::ListBox1DblClick()
{
    if (const std::string* entry = SelectedEntry()) {
        const core::ChangeLock turn;
        core::SetWallpaper(*entry, Desktop());
    }
}

void TForm1::PodgladChkBoxClick()
{
    if (!PodgladChkBox->isChecked()) {
        PodgladImg->hide();
        return;
    }
    // The click handlers keep at most one of the two lists selected, so normally one of these
    // loads runs. With neither selected, the picture loaded last is shown again.
    if (FileList->ItemIndex() >= 0)
        PodgladImg->LoadFromFile(FileList->FileName());
    if (const std::string* entry = SelectedEntry())
        PodgladImg->LoadFromFile(QString::fromStdString(core::WallpaperEntryPath(*entry)));
    PodgladImg->show();
}

void TForm1::ToolButton1Click()
{
    // Nothing is selected after a change of folder or once the last file was added.
    const QString path = FileList->FileName();
    if (path.isEmpty())
        return;
    const std::string entry = core::NewWallpaperEntry(path.toStdString());
    // The entry and its row are both added at the end, which keeps their indexes equal.
    core::WallpaperList.Append(entry);
    ListBox1->addItem(QString::fromStdString(core::WallpaperDisplayName(entry)));
    // Moves on to the next file, so repeated clicks add a folder's files one after another. In a
    // list of 3 files, adding the one at index 2 gives next = 3, and the check below skips the
    // preview.
    const int next = FileList->ItemIndex() + 1;
    FileList->SetItemIndex(next);
    if (next < FileList->count() && PodgladChkBox->isChecked()) {
        PodgladImg->LoadFromFile(FileList->FileName());
        PodgladImg->show();
    }
}

void TForm1::ToolButton2Click()
{
    const int removed = ListBox1->ItemIndex();
    if (removed < 0 || core::WallpaperCount() == 0)
        return;
    // The entry and its row go together; otherwise later rows would point to the wrong entries.
    core::WallpaperList.Remove(removed);
    const int count = core::WallpaperCount();
    // takeItem hands the item over to the caller, who has to delete it.
    delete ListBox1->takeItem(removed);
    // count is the number left after the removal. Of 4 rows, removing row 1 selects row 1 again,
    // now the following entry; removing row 3 leaves 3 and selects row 2. Removing the sole row
    // gives 0 == 0 and index -1, which selects nothing.
    if (removed > 0 && removed < count)
        ListBox1->SetItemIndex(removed);
    else if (removed == count)
        ListBox1->SetItemIndex(removed - 1);
    else
        ListBox1->SetItemIndex(0);
    if (count == 0) {
        ApplyControlStates(WindowState::ListEmptied);
        PodgladImg->hide();
        return;
    }
    // Brings the preview, the path and the alignment box in line with the newly selected row.
    ListBox1Click();
}

// Changes the entry in memory. It reaches the settings file with the next save and the desktop
// when the entry is next applied.
void TForm1::WyrownanieComboChange()
{
    if (std::string* entry = SelectedEntry())
        core::SetWallpaperEntryStyle(*entry, WyrownanieCombo->ItemIndex());
}

void TForm1::TrackBar1Change()
{
    // Masked as in LoadStartupSettings, so both sides of the comparison lie between 0 and 255.
    const int opacity = TrackBar1->Position() & 0xFF;
    if (opacity != AlphaBlendValue())
        SetAlphaBlendValue(opacity);
}

void TForm1::Save(const std::optional<std::string>& directory)
{
    // The window keeps what it read at its start; only the writes wait for a
    // change run that holds the lock.
    const core::ChangeLock turn;
    // An error in one step skips those after it, and the lock is released as the function is left.
    // The file is closed last, after the settings have been handed over.
    core::SaveSettings(AlphaBlendValue(), Zmiana1a->isChecked(), Zmiana1b->isChecked(), directory);
    core::RegisterAutostart();
    core::CloseSettings();
}

void TForm1::ToolButton3Click()
{
    // Passes no folder, unlike ZamknijClick, which saves the one open in the browser.
    Save(std::nullopt);
}

void TForm1::ZamknijClick()
{
    Save(QDir::toNativeSeparators(DirectoryList->Directory()).toStdString());
    // Reached only if Save raised no error; after a failed save the window stays open and the user
    // can try again.
    RequestEnd();
}

void TForm1::BitBtn2Click()
{
    // The same lock as in Save, so the entry is not removed while a save that registers it is
    // under way.
    const core::ChangeLock turn;
    core::RemoveAutostart();
}

void TForm1::OAutorzeClick()
{
    // exec opens the dialog modally and returns once it is closed.
    OAutorzeFrm->exec();
}
