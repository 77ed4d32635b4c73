/*
 * Creates the main window in a sandbox and checks how it looks and what it has done by the time it
 * is open: the place of its controls, its fonts, rows and banner, and the state it takes from the
 * settings file. Most tests follow one order: write pictures and morvelant.ini into the sandbox,
 * create the window, which reads them, then inspect the controls. The later tests also pass
 * command line arguments and look at the wallpapers the sandbox recorded, whether the program
 * asked to end, its exit status and the error boxes. Several tests never show the window, so they
 * ask whether a control is hidden rather than whether it is visible.
 */
#include "alignment_combo_box.h"
#include "banner.h"
#include "directory_list_box.h"
#include "file_list_box.h"
#include "list_box.h"
#include "preview_picture.h"
#include "track_bar.h"
#include "ui_support.h"
#include "zone.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::CaptionOf;
using testing_support::EndRequestedSoFar;
using testing_support::FormSandbox;

namespace {

// The geometry is relative to the parent and not to the window, so a control moved to another
// parent fails on both counts.
struct ControlCase {
    const char* name;
    const char* parent; // "" for the window
    QRect geometry;
    const char* text;
};

class MainWindowLayout : public testing::TestWithParam<ControlCase> {};

// Controls are found by object name, so renaming one breaks its case even when nothing visible
// changes.
TEST_P(MainWindowLayout, ControlSitsWhereDesigned)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    const auto* control = form.findChild<QWidget*>(GetParam().name);
    ASSERT_NE(control, nullptr);
    const QWidget* parent = control->parentWidget();
    // The window is matched by pointer and reported as an empty name, so its own object name plays
    // no part.
    EXPECT_EQ(parent == &form ? QString() : parent->objectName(), QString::fromUtf8(GetParam().parent));
    EXPECT_EQ(control->geometry(), GetParam().geometry);
    EXPECT_EQ(CaptionOf(control), QString::fromUtf8(GetParam().text));
}

// Positions add up through the parents: Zmiana2a at (0, 16) in Panel1 at (8, 48) in Konfiguracja
// at (248, 8) appears at (256, 72). The three lists and both combo boxes lie inside the rectangle
// of Tapety but are children of the window, so they are its siblings and must be stacked above it
// to be seen and clicked.
INSTANTIATE_TEST_SUITE_P(MainWindow, MainWindowLayout, testing::Values(
    ControlCase{"Tytul", "", {0, 0, 73, 417}, ""},
    ControlCase{"Podglad", "", {80, 8, 161, 161}, "  Strefa podglądu  "},
    ControlCase{"PodgladImg", "Podglad", {8, 40, 145, 113}, ""},
    ControlCase{"PodgladChkBox", "Podglad", {8, 19, 97, 17}, "Podgląd"},
    ControlCase{"Tapety", "", {80, 176, 497, 225}, "  Strefa  tapet  "},
    ControlCase{"LabelSc", "Tapety", {8, 204, 90, 13}, "Sciezka do tapety:"},
    ControlCase{"Label3", "Tapety", {336, 16, 96, 12}, "Sposób rozmieszczenia"},
    ControlCase{"ToolBar1", "Tapety", {298, 24, 31, 33}, ""},
    ControlCase{"ToolButton1", "ToolBar1", {0, 0, 25, 25}, ""},
    ControlCase{"ToolBar2", "Tapety", {435, 25, 55, 29}, ""},
    ControlCase{"ToolButton3", "ToolBar2", {0, 0, 25, 25}, ""},
    ControlCase{"ToolButton2", "ToolBar2", {25, 0, 25, 25}, ""},
    ControlCase{"FileList", "", {255, 232, 148, 145}, ""},
    ControlCase{"DirectoryList", "", {96, 232, 148, 145}, ""},
    ControlCase{"ListBox1", "", {415, 232, 148, 145}, ""},
    ControlCase{"DriveCombo", "", {99, 208, 145, 19}, ""},
    ControlCase{"Zamknij", "", {496, 147, 97, 25}, "&Zamknij i zapisz "},
    ControlCase{"Konfiguracja", "", {248, 8, 241, 161}, "  Strefa  konfiguracji  "},
    ControlCase{"Label1", "Konfiguracja", {7, 84, 137, 11}, "Częstoliwosc zmiany tapety"},
    ControlCase{"Label2", "Konfiguracja", {7, 28, 115, 11}, "Kolejnosc wyswietlania"},
    ControlCase{"Label4", "Konfiguracja", {119, 140, 117, 11}, "Suwak przezroczystosci"},
    ControlCase{"Panel1", "Konfiguracja", {8, 48, 177, 33}, ""},
    ControlCase{"Zmiana2a", "Panel1", {0, 16, 177, 17}, "Losowanie tapety z listy"},
    ControlCase{"Zmiana1a", "Panel1", {0, 0, 177, 17}, "Tapety zmieniaja się wedlug listy"},
    ControlCase{"Panel2", "Konfiguracja", {8, 104, 201, 35}, ""},
    ControlCase{"Zmiana2b", "Panel2", {0, 16, 201, 17}, "Zmiana z każdym uruchomieniem Windows"},
    ControlCase{"Zmiana1b", "Panel2", {0, 0, 201, 17}, "Tapeta zmienia się z każdym nowym dniem"},
    ControlCase{"TrackBar1", "Konfiguracja", {208, 16, 25, 126}, ""},
    ControlCase{"OAutorze", "", {496, 115, 97, 25}, "&O programie..."},
    ControlCase{"WyrownanieCombo", "", {416, 206, 89, 18}, ""},
    ControlCase{"BitBtn1", "", {496, 80, 97, 25}, "&Zamknij"},
    ControlCase{"BitBtn2", "", {496, 48, 97, 25}, "Skasuj z rejestru"}
), testing_support::RowName());

TEST(MainWindow, IsFixedAndPlacedAtItsDesignedPosition)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    EXPECT_EQ(form.windowTitle(), "Morvelant 1.0");
    // An equal minimum and maximum keep the user from resizing the window, which matters because
    // the controls have fixed positions.
    EXPECT_EQ(form.minimumSize(), QSize(598, 408));
    EXPECT_EQ(form.maximumSize(), QSize(598, 408));
    EXPECT_EQ(form.pos(), QPoint(251, 209));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The banner reaches below the client area and is cut off there.
    EXPECT_GT(form.Tytul->geometry().bottom(), form.height());
}

struct RowCase {
    const char* name; // the list's own
    int height;       // 0: as high as the list's font needs
};

class ListRows : public testing::TestWithParam<RowCase> {};

// Row heights are settled at the first paint; a user meets the lists painted.
TEST_P(ListRows, AreAsHighAsDesignedAndAsWideAsTheListOncePainted)
{
    FormSandbox sandbox;
    // Empty files are enough, since rows are made from names and nothing here loads a picture.
    sandbox.sandbox.Write("pics/sub/a.jpg", "");
    sandbox.sandbox.Write("pics/sub/b.bmp", "");
    // Status=1 is needed for the two entries to load; without it ListBox1 would be empty and have
    // no rows to measure.
    sandbox.sandbox.Write("morvelant.ini", "[MainForm]\nStatus=1\nKatalog=" + sandbox.sandbox / "pics/sub"
                                               + "\n[Tapety]\n0=0" + sandbox.sandbox / "pics/sub/a.jpg" + "\n1=0"
                                               + sandbox.sandbox / "pics/sub/b.bmp" + "\n");
    TForm1& form = sandbox.Create();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto* list = form.findChild<ListBox*>(GetParam().name);
    ASSERT_NE(list, nullptr);
    // The checks below measure the first two rows, and item(1) would be null in a shorter list.
    ASSERT_GE(list->count(), 2);

    const QRect first = list->visualItemRect(list->item(0));
    const QRect second = list->visualItemRect(list->item(1));
    if (GetParam().height) {
        EXPECT_EQ(first.height(), GetParam().height);
    } else {
        // The height depends on the font found on the machine, so it is held to a range: no row
        // may cut its text, and at most eight pixels may be added around it.
        const int fontHeight = QFontMetrics(list->font()).height();
        EXPECT_GE(first.height(), fontHeight);
        EXPECT_LE(first.height(), fontHeight + 8);
    }
    EXPECT_EQ(second.height(), first.height());
    // The bottom of a QRect is its last row of pixels, so one more is where the next item starts.
    // A first row 13 high at top 0 ends at 12 and the second begins at 13, with neither gap nor
    // overlap.
    EXPECT_EQ(second.top(), first.bottom() + 1);
    // The viewport leaves out the frame and any scroll bar, so this is the full width in which a
    // row can be drawn.
    EXPECT_EQ(first.width(), list->viewport()->width());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ListRows, testing::Values(
    RowCase{"FileList", 13},
    RowCase{"DirectoryList", 16},
    RowCase{"ListBox1", 0}
), testing_support::RowName());

// The picture is 85 by 397 and its area 73 by 417, so it is squeezed across and stretched down,
// without keeping its proportions.
TEST(MainWindow, BannerIsItsPictureStretchedOverItsArea)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    const QImage picture = form.Tytul->Picture().toImage();
    ASSERT_EQ(picture.size(), QSize(85, 397));
    const QImage shot = form.Tytul->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(73, 417));
    for (const QPoint at : {QPoint(4, 4), QPoint(36, 60), QPoint(20, 300), QPoint(68, 410)}) {
        const QColor drawn = shot.pixelColor(at);
        // Maps a drawn point back to the picture in whole numbers: (36, 60) becomes 36 * 85 / 73 =
        // 41 and 60 * 397 / 417 = 57. Multiplying before dividing matters, as 85 / 73 alone would
        // be 1.
        const QColor original = picture.pixelColor(at.x() * 85 / 73, at.y() * 397 / 417);
        // Scaling may blend neighbouring pixels and the mapped point is rounded down, so the
        // colours can only be close.
        EXPECT_NEAR(drawn.red(), original.red(), 24) << at.x() << "," << at.y();
        EXPECT_NEAR(drawn.green(), original.green(), 24) << at.x() << "," << at.y();
        EXPECT_NEAR(drawn.blue(), original.blue(), 24) << at.x() << "," << at.y();
    }
}

TEST(MainWindow, StartsWithSwitchedControlsInTheirInitialState)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    // The controls have different types, so the list's type is spelled out; a bare braced list
    // could not be deduced.
    for (QWidget* off : std::initializer_list<QWidget*>{form.ToolButton1, form.ToolButton2, form.ToolButton3,
                                                        form.PodgladChkBox, form.WyrownanieCombo, form.LabelSc})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    // Only the caption beside it starts disabled; the path label itself is on but empty.
    EXPECT_TRUE(form.sciezkaLabel->isEnabled());
    EXPECT_TRUE(form.sciezkaLabel->text().isEmpty());
    EXPECT_TRUE(form.PodgladChkBox->isChecked());
    // The window has not been shown, so isVisible() would be false for each child. isHidden()
    // tells whether the control itself was switched off.
    EXPECT_FALSE(form.PodgladImg->isHidden());
    EXPECT_EQ(form.WyrownanieCombo->currentText(), "Do środka");
    EXPECT_EQ(form.WyrownanieCombo->count(), 3);
    EXPECT_EQ(form.WyrownanieCombo->itemText(2), "Sąsiadująco");
    // The first button of each pair is the default when no mode is stored.
    EXPECT_TRUE(form.Zmiana1a->isChecked());
    EXPECT_TRUE(form.Zmiana1b->isChecked());
    EXPECT_EQ(form.ListBox1->count(), 0);
    EXPECT_EQ(form.FileList->ItemIndex(), -1);
    EXPECT_EQ(form.TrackBar1->minimum(), 150);
    EXPECT_EQ(form.TrackBar1->maximum(), 255);
    // The bar starts at its upper end, which is a fully opaque window.
    EXPECT_EQ(form.TrackBar1->Position(), 255);
    EXPECT_EQ(form.TrackBar1->pageStep(), 2);
    EXPECT_EQ(form.AlphaBlendValue(), 255);
    // The browser starts in the working directory.
    EXPECT_EQ(form.DirectoryList->Directory(), QDir::currentPath());
}

TEST(MainWindow, OnlyThreeControlsHaveTooltips)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    QStringList withTooltip;
    // The search goes through all levels of children, so a tooltip on a control deep inside a zone
    // is found too.
    for (const QWidget* control : form.findChildren<QWidget*>()) {
        if (!control->toolTip().isEmpty())
            withTooltip.append(control->objectName());
    }
    // Sorting makes the comparison independent of the order in which the controls were created.
    withTooltip.sort();
    EXPECT_EQ(withTooltip, QStringList({"FileList", "ToolButton1", "WyrownanieCombo"}));
    EXPECT_EQ(form.ToolButton1->toolTip(), "Dodaj");
}

// A child widget inherits font settings it has not set itself, so the controls inside a zone need
// fonts of their own, or they would turn bold and underlined with its title.
TEST(MainWindow, ZoneTitlesAreBoldAndUnderlinedButNotTheirControls)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    for (const Zone* zone : {form.Podglad, form.Tapety, form.Konfiguracja}) {
        EXPECT_TRUE(zone->font().bold());
        EXPECT_TRUE(zone->font().underline());
    }
    for (const QWidget* plain : std::initializer_list<const QWidget*>{form.PodgladChkBox, form.LabelSc, form.Label3,
                                                                      form.Zmiana1a, form.Zmiana2b}) {
        EXPECT_FALSE(plain->font().bold()) << plain->objectName().toStdString();
        EXPECT_FALSE(plain->font().underline()) << plain->objectName().toStdString();
    }
    // Label1 is the exception inside a zone: it is meant to be bold and underlined like the title.
    EXPECT_TRUE(form.Label1->font().bold() && form.Label1->font().underline());
    // pixelSize() gives -1 for a font sized in points, so these lines also show that the fonts are
    // set in pixels and do not grow with the screen's resolution.
    EXPECT_EQ(form.FileList->font().pixelSize(), 5);
    EXPECT_EQ(form.DirectoryList->font().pixelSize(), 9);
}

struct OpacityCase {
    const char* name;
    const char* settings;
    int opacity;
};

class StartupOpacity : public testing::TestWithParam<OpacityCase> {};

// The stored number passes through the track bar's range before it reaches the window, so the bar,
// the stored byte and the real opacity must agree.
TEST_P(StartupOpacity, FollowsStoredValueWithinTrackBarRange)
{
    FormSandbox sandbox;
    sandbox.sandbox.Write("morvelant.ini", GetParam().settings);
    TForm1& form = sandbox.Create();
    EXPECT_EQ(form.AlphaBlendValue(), GetParam().opacity);
    EXPECT_EQ(form.TrackBar1->Position(), GetParam().opacity);
    // Dividing by 255.0 keeps the fraction; with whole numbers each value below 255 would give 0.
    EXPECT_DOUBLE_EQ(form.windowOpacity(), GetParam().opacity / 255.0);
}

// Only the low byte of the stored number counts, and it is then raised to at least 150. So 300
// becomes 300 - 256 = 44 and then 150, while 511 becomes 255. Without Status the value is not read
// and the window stays opaque.
INSTANTIATE_TEST_SUITE_P(MainWindow, StartupOpacity, testing::Values(
    OpacityCase{"Stored200", "[MainForm]\nStatus=1\nPrzezroczystosc=200\n", 200},
    OpacityCase{"Stored100RaisedToTrackBarTop", "[MainForm]\nStatus=1\nPrzezroczystosc=100\n", 150},
    OpacityCase{"Stored300KeepsLowByte", "[MainForm]\nStatus=1\nPrzezroczystosc=300\n", 150},
    OpacityCase{"Stored511", "[MainForm]\nStatus=1\nPrzezroczystosc=511\n", 255},
    OpacityCase{"WithoutStatusIgnored", "[MainForm]\nPrzezroczystosc=200\n", 255},
    OpacityCase{"NoSettingsFile", "", 255}
), testing_support::RowName());

TEST(MainWindowStartup, LoadsListOnlyWithStatusAndModesAlways)
{
    FormSandbox sandbox;
    const std::string picture = sandbox.sandbox.Write("pics/las.jpg", "x");
    // Both entries name the same picture with different alignments, and both must load: the list
    // does not merge them.
    sandbox.sandbox.Write("morvelant.ini", "[MainForm]\nStatus=1\nKolejnosc=0\nCzestotliwosc=0\n[Tapety]\n0=1" + picture
                                               + "\n1=0" + picture + "\n");
    TForm1& form = sandbox.Create();
    EXPECT_EQ(form.ListBox1->count(), 2);
    EXPECT_EQ(form.ListBox1->item(0)->text(), "las.jpg");
    EXPECT_TRUE(form.Zmiana2a->isChecked());
    EXPECT_TRUE(form.Zmiana2b->isChecked());

    // Uses a sandbox of its own, so the second start reads a different settings file while the
    // first window still exists.
    FormSandbox withoutStatus;
    withoutStatus.sandbox.Write("morvelant.ini", "[MainForm]\nKolejnosc=0\n[Tapety]\n0=1" + picture + "\n");
    TForm1& second = withoutStatus.Create();
    EXPECT_EQ(second.ListBox1->count(), 0);
    // The entries are shared by both windows and numbered two after the first start, so 0 also
    // shows that none of them carry over.
    EXPECT_EQ(core::WallpaperCount(), 0);
    EXPECT_TRUE(second.Zmiana2a->isChecked()) << "the modes load without \"Status\"";
    // Czestotliwosc is missing from this file, so the first button of its pair is the fallback.
    EXPECT_TRUE(second.Zmiana1b->isChecked());
}

// moves tells whether the browser goes to the stored folder or stays in the working directory.
struct DirectoryCase {
    const char* name;
    const char* stored; // below the sandbox; "" for none
    bool moves;
};

class StartupDirectory : public testing::TestWithParam<DirectoryCase> {};

TEST_P(StartupDirectory, MovesBrowserOnlyToAnExistingFolder)
{
    FormSandbox sandbox;
    sandbox.sandbox.Write("pics/a.jpg", "x");
    // A file that is not a picture, so the count of 1 below also shows that the browser leaves it
    // out.
    sandbox.sandbox.Write("pics/notes.txt", "x");
    // The empty case must store an empty value. Joining it to the sandbox would name the sandbox
    // folder itself, which exists and would move the browser.
    const std::string stored = *GetParam().stored ? sandbox.sandbox / GetParam().stored : std::string();
    sandbox.sandbox.Write("morvelant.ini", "[MainForm]\nKatalog=" + stored + "\n");
    TForm1& form = sandbox.Create();
    const QString expected = GetParam().moves ? QString::fromStdString(stored) : QDir::currentPath();
    EXPECT_EQ(form.DirectoryList->Directory(), expected);
    // The file list has to follow the folder list, so both are checked for the same folder.
    EXPECT_EQ(form.FileList->Directory(), expected);
    EXPECT_EQ(form.PodgladImg->isHidden(), GetParam().moves) << "the change handler hides the preview";
    if (GetParam().moves) {
        ASSERT_EQ(form.FileList->count(), 1);
        EXPECT_EQ(form.FileList->item(0)->text(), "a.jpg");
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, StartupDirectory, testing::Values(
    DirectoryCase{"ExistingFolder", "pics", true},
    DirectoryCase{"DeletedFolder", "gone", false},
    DirectoryCase{"FilePath", "pics/a.jpg", false},
    DirectoryCase{"Empty", "", false}
), testing_support::RowName());

// changes stands for both effects together: the wallpaper is set and the program asks to end.
struct SwitchCase {
    const char* name;
    QStringList arguments;
    bool changes;
};

class ChangeSwitch : public testing::TestWithParam<SwitchCase> {};

// The first argument counts and its case does not matter, so "/Zmien" works while "/zmien" in
// second place is ignored.
TEST_P(ChangeSwitch, RunsTheChangeAndEndsTheProgram)
{
    FormSandbox sandbox;
    const std::string picture = sandbox.sandbox.Write("pics/a.bmp", "BM");
    // Czestotliwosc=0 is the change at each start, so the result does not depend on the day of the
    // last change. The digit 2 before the path is the tiled layout expected below.
    sandbox.sandbox.Write("morvelant.ini", "[MainForm]\nStatus=1\nCzestotliwosc=0\n[Tapety]\n0=2" + picture + "\n");
    TForm1& form = sandbox.Create(GetParam().arguments);
    form.show();
    EXPECT_EQ(EndRequestedSoFar(), GetParam().changes);
    using testing_support::ShownWallpaper;
    // Without the switch the expected record is empty, so a wallpaper applied by a plain start
    // fails the test.
    const auto expected = GetParam().changes ? std::vector<ShownWallpaper>{{picture, platform::WallpaperLayout::Tiled}}
                                             : std::vector<ShownWallpaper>{};
    EXPECT_EQ(*sandbox.wallpapers, expected);
    EXPECT_EQ(form.ListBox1->count(), 1) << "the window shows the loaded list either way";
}

// Its spellings are the core's to tell; the window hands it the first argument.
INSTANTIATE_TEST_SUITE_P(MainWindow, ChangeSwitch, testing::Values(
    SwitchCase{"FirstArgument", {"/Zmien", "extra"}, true},
    SwitchCase{"SecondArgument", {"x", "/zmien"}, false},
    SwitchCase{"None", {}, false}
), testing_support::RowName());

// A null errorBox means that no box may appear. The exit status is checked in each case, also when
// the program does not ask to end.
struct OutcomeCase {
    const char* name;
    const char* picture; // below the sandbox
    bool ends;
    int exitStatus;
    const char* errorBox; // or null
};

class ChangeRunOutcome : public testing::TestWithParam<OutcomeCase> {};

// A failed change run keeps the window open with the error box, as any
// error at start-up does; the exit status tells a script once it is closed.
TEST_P(ChangeRunOutcome, SetsTheExitStatus)
{
    FormSandbox sandbox;
    sandbox.sandbox.Write("pics/a.bmp", "BM");
    // The name promises a JPEG and the content is none, so the file passes as an existing picture
    // and fails only when it is decoded during the change.
    sandbox.sandbox.Write("pics/broken.jpg", "BM, not a JPEG");
    sandbox.sandbox.Write("morvelant.ini", "[MainForm]\nStatus=1\nCzestotliwosc=0\n[Tapety]\n0=2"
                                               + (sandbox.sandbox / GetParam().picture) + "\n");
    TForm1& form = sandbox.Create({"/zmien"});
    form.show();
    EXPECT_EQ(EndRequestedSoFar(), GetParam().ends);
    EXPECT_EQ(form.ExitStatus(), GetParam().exitStatus);
    // Both branches must be a QStringList; a null pointer becomes an empty list, which demands
    // that no box was shown at all.
    const QStringList expectedBoxes = GetParam().errorBox ? QStringList{QString::fromUtf8(GetParam().errorBox)}
                                                          : QStringList{};
    EXPECT_EQ(sandbox.errorBoxes.texts, expectedBoxes);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ChangeRunOutcome, testing::Values(
    OutcomeCase{"Applied", "pics/a.bmp", true, 0, nullptr},
    OutcomeCase{"BrokenJpeg", "pics/broken.jpg", false, 1, "JPEG error #53."}
), testing_support::RowName());

// The only entry names a picture that does not exist, so the switch finds nothing to apply and the
// window opens as on a plain start.
TEST(MainWindowStartup, ChangeSwitchWithEmptyListOpensWindowAndWritesNothing)
{
    FormSandbox sandbox;
    sandbox.sandbox.Write("morvelant.ini", "[MainForm]\nStatus=1\n[Tapety]\n0=0/no/such/picture.jpg\n");
    sandbox.Create({"/zmien"});
    EXPECT_FALSE(EndRequestedSoFar());
    EXPECT_TRUE(sandbox.wallpapers->empty());
    // Compares the file to the letter: the entry with the missing picture must survive, as the
    // picture may be back at the next start.
    EXPECT_EQ(testing_support::ReadFile(sandbox.SettingsPath()),
              "[MainForm]\nStatus=1\n[Tapety]\n0=0/no/such/picture.jpg\n");
}

} // namespace
