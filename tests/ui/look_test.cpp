// The window as designed whatever the system's look: its colours under a dark
// palette, its radio pairs' tab stops, its keys, and its place on a screen
// too small for it. Its captions: captions_test.cpp.
#include "alignment_combo_box.h"
#include "file_list_box.h"
#include "look.h"
#include "on_screen.h"
#include "ui/oautorze.h"
#include "ui_support.h"
#include "user_actions.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using testing_support::CaptionOf;
using testing_support::ClickRow;
using testing_support::FormSandbox;
using testing_support::RowOf;

namespace {

// A dark system theme, every role set as such themes do.
QPalette DarkPalette()
{
    // The two colours are the button and the window background; Qt derives the remaining roles
    // from them, and the loop then overrides those that matter for text and lists.
    QPalette dark(QColor(53, 53, 53), QColor(35, 35, 35));
    // Setting a colour for one group leaves the others as they were, so all three are covered.
    // Disabled controls and inactive windows would otherwise keep derived colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Base, QColor(25, 25, 25));
        dark.setColor(group, QPalette::Text, QColor(230, 230, 230));
        dark.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(group, QPalette::ButtonText, QColor(230, 230, 230));
    }
    return dark;
}

// Replaces the application's palette for one scope. The palette is shared by the whole process, so
// leaving it dark would colour the windows of later tests.
class UnderDarkPalette {
public:
    // The old palette is copied in the initialiser, before the body overwrites it.
    UnderDarkPalette() : previous_(QApplication::palette()) { QApplication::setPalette(DarkPalette()); }
    ~UnderDarkPalette() { QApplication::setPalette(previous_); }

private:
    QPalette previous_;
};

// The point is relative to the control and may lie outside it, which lets a case sample the bare
// window beside a control.
struct ColourCase {
    const char* name;
    const char* window; // "form" or "about"
    const char* control;
    QPoint point; // in the control
    QColor colour;
};

// The design's colours, stated here rather than taken from the window's
// code, so that a wrong constant there shows.
const QColor kWindowColour(175, 182, 207);  // #AFB6CF
const QColor kBrowserColour(163, 171, 199); // #A3ABC7
const QColor kListColour(167, 174, 201);    // #A7AEC9
const QColor kWhite(255, 255, 255);
const QColor kDialogColour(136, 146, 183); // #8892B7

class DesignColours : public testing::TestWithParam<ColourCase> {};

// Samples one pixel of a picture of the whole window, because a control without a background of
// its own shows what lies behind it, and a picture of the control alone could miss that.
TEST_P(DesignColours, HoldUnderADarkPalette)
{
    // Declared before both windows, so they are created under the dark palette and are gone again
    // before the old one is restored.
    const UnderDarkPalette dark;
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    TOAutorzeFrm about;
    about.show();
    // The two windows have different types, so the cast gives the conditional a common one.
    QWidget* window = QString(GetParam().window) == "form" ? static_cast<QWidget*>(&form) : &about;
    const auto* control = window->findChild<QWidget*>(GetParam().control);
    ASSERT_NE(control, nullptr);
    const QImage shot = window->grab().toImage();
    // Turns the point into window coordinates through every parent. The preview check box sits at
    // (8, 19) in a zone at (80, 8), so its point (90, 8) is read at (178, 35).
    const QPoint at = control->mapTo(window, GetParam().point);
    const QColor seen = shot.pixelColor(at);
    // The style shades raised faces by a few steps from their colour.
    EXPECT_NEAR(seen.red(), GetParam().colour.red(), 4) << seen.name().toStdString();
    EXPECT_NEAR(seen.green(), GetParam().colour.green(), 4) << seen.name().toStdString();
    EXPECT_NEAR(seen.blue(), GetParam().colour.blue(), 4) << seen.name().toStdString();
}

// The Window case asks for x 76 in a banner 73 wide, so it reads the strip of bare window between
// the banner and the zones. The radio points lie five pixels from the right edge and one from the
// top, away from the indicator.
INSTANTIATE_TEST_SUITE_P(Look, DesignColours, testing::Values(
    ColourCase{"Window", "form", "Tytul", {76, 100}, kWindowColour},
    ColourCase{"PreviewZone", "form", "Podglad", {140, 28}, kWindowColour},
    ColourCase{"PreviewCheckBox", "form", "PodgladChkBox", {90, 8}, kWindowColour},
    ColourCase{"WallpaperZone", "form", "Tapety", {200, 30}, kWindowColour},
    ColourCase{"ConfigurationZone", "form", "Konfiguracja", {195, 30}, kWindowColour},
    ColourCase{"ListOrderRadio", "form", "Zmiana1a", {172, 1}, kWindowColour},
    ColourCase{"RandomRadio", "form", "Zmiana2a", {172, 1}, kWindowColour},
    ColourCase{"EachDayRadio", "form", "Zmiana1b", {196, 1}, kWindowColour},
    ColourCase{"EachStartRadio", "form", "Zmiana2b", {196, 1}, kWindowColour},
    ColourCase{"FrequencyPanel", "form", "Panel2", {100, 34}, kWindowColour},
    ColourCase{"FileBrowser", "form", "FileList", {120, 120}, kBrowserColour},
    ColourCase{"DirectoryBrowser", "form", "DirectoryList", {135, 120}, kBrowserColour},
    ColourCase{"WallpaperList", "form", "ListBox1", {74, 72}, kListColour},
    ColourCase{"DriveSelector", "form", "DriveCombo", {90, 9}, kWhite},
    ColourCase{"AlignmentSelector", "form", "WyrownanieCombo", {60, 9}, kWhite},
    ColourCase{"AboutDialog", "about", "Bevel1", {60, 8}, kDialogColour},
    ColourCase{"AboutText", "about", "Memo1", {6, 130}, kDialogColour}
), testing_support::RowName());

// Which button of each pair is selected, and where Tab goes from the button
// before the pairs.
struct TabStopCase {
    const char* name;
    const char* settings;
    const char* clicked; // a radio button the user clicks first, or ""
    const char* orderStop;
    const char* frequencyStop;
};

class RadioTabStops : public testing::TestWithParam<TabStopCase> {};

// Starts on the button before the pairs and presses Tab twice, so each press must land on the
// checked button of the next pair. A tab stop left on the unchecked button would show as the wrong
// name.
TEST_P(RadioTabStops, AreTheSelectedButtons)
{
    FormSandbox sandbox;
    // Written before Create, because the window takes its modes from the file as it is built. An
    // empty string simply leaves an empty file.
    sandbox.sandbox.Write("morvelant.ini", GetParam().settings);
    TForm1& form = sandbox.Create();
    // Tests the first character, so the empty string means that no button is clicked.
    if (*GetParam().clicked)
        testing_support::Click(form.findChild<QRadioButton*>(GetParam().clicked));
    form.Zamknij->setFocus();
    QTest::keyClick(form.Zamknij, Qt::Key_Tab);
    // The window itself is asked for its focus widget, since it remembers the chosen child even
    // while it is not active; the application's would be null then.
    ASSERT_NE(form.focusWidget(), nullptr);
    EXPECT_EQ(form.focusWidget()->objectName(), GetParam().orderStop);
    QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
    ASSERT_NE(form.focusWidget(), nullptr);
    EXPECT_EQ(form.focusWidget()->objectName(), GetParam().frequencyStop);
}

// A missing key means the first button of its pair. The last case loads the frequency's second
// button and then clicks the first, so the tab stop has to move back with the selection.
INSTANTIATE_TEST_SUITE_P(Look, RadioTabStops, testing::Values(
    TabStopCase{"AtCreation", "", "", "Zmiana1a", "Zmiana1b"},
    TabStopCase{"RandomAndEachStartLoaded", "[MainForm]\nKolejnosc=0\nCzestotliwosc=0\n", "", "Zmiana2a", "Zmiana2b"},
    TabStopCase{"RandomClicked", "", "Zmiana2a", "Zmiana2a", "Zmiana1b"},
    TabStopCase{"EachDayClickedBack", "[MainForm]\nCzestotliwosc=0\n", "Zmiana1b", "Zmiana1a", "Zmiana1b"}
), testing_support::RowName());

// A list of two pictures, one of them JPEG, with the window active so that
// its keys reach it.
class KeyboardForm {
public:
    // The picture files hold two bytes, enough to be listed but not to be decoded. Status=1 is
    // needed for the list to load; its one entry is a.bmp with alignment 1, and b.bmp is left for
    // the tests to add.
    KeyboardForm()
    {
        sandbox.sandbox.Write("pics/a.bmp", "BM");
        sandbox.sandbox.Write("pics/b.bmp", "BM");
        // The slash binds tighter than the plus, so each path is joined first and then placed in
        // the text.
        sandbox.sandbox.Write("morvelant.ini", "[MainForm]\nStatus=1\nKatalog=" + sandbox.sandbox / "pics"
                                                   + "\n[Tapety]\n0=1" + sandbox.sandbox / "pics/a.bmp" + "\n");
        form = &sandbox.Create();
        // With the preview off, clicking a row does not try to load one of the stub pictures and
        // raise an error box.
        form->PodgladChkBox->setChecked(false);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);
    }

    // Focus goes to the control before the key, because a shortcut is judged from where the focus
    // is and the tests press the same keys from different lists.
    void Key(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        focus->setFocus();
        QTest::keyClick(focus, key, modifiers);
    }

    FormSandbox sandbox;
    TForm1* form;
};

TEST(Keyboard, InsertDeleteAndCtrlSRunTheToolButtonsOnlyWhileEnabled)
{
    KeyboardForm k;
    TForm1& form = *k.form;
    // The file as it was written at the start; later comparisons with it show that a key did not
    // save.
    const std::string settings = testing_support::ReadFile(k.sandbox.SettingsPath());

    // Nothing selected: all three buttons are disabled, so the keys do nothing.
    k.Key(form.FileList, Qt::Key_Insert);
    k.Key(form.ListBox1, Qt::Key_Delete);
    k.Key(form.ListBox1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(core::WallpaperCount(), 1);
    EXPECT_EQ(testing_support::ReadFile(k.sandbox.SettingsPath()), settings);

    // Selecting a file turns the add button on, and with it the Insert key. The same click leaves
    // saving off, which the Ctrl+S below relies on.
    ClickRow(form.FileList, RowOf(form.FileList, "b.bmp"));
    k.Key(form.FileList, Qt::Key_Insert);
    ASSERT_EQ(core::WallpaperCount(), 2);
    EXPECT_EQ(form.ListBox1->item(1)->text(), "b.bmp");
    EXPECT_EQ(form.FileList->ItemIndex(), -1) << "the add moved one file down, past the last";
    k.Key(form.FileList, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(testing_support::ReadFile(k.sandbox.SettingsPath()), settings) << "saving is off after a file click";

    // Removing a.bmp moves b.bmp up to row 0 and selects it, which keeps saving on for the next
    // key.
    ClickRow(form.ListBox1, 0);
    k.Key(form.ListBox1, Qt::Key_Delete);
    ASSERT_EQ(core::WallpaperCount(), 1);
    EXPECT_EQ(form.ListBox1->item(0)->text(), "b.bmp");
    k.Key(form.ListBox1, Qt::Key_S, Qt::ControlModifier);
    const std::string saved = testing_support::ReadFile(k.sandbox.SettingsPath());
    // The leading line break ties the match to the start of a line: key 0, then alignment 0, then
    // the path. Were a.bmp still first, the digit after the equals sign would be 1.
    EXPECT_NE(saved.find("\n0=0" + k.sandbox.sandbox / "pics/b.bmp\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\n1="), std::string::npos) << saved;
    EXPECT_TRUE(k.sandbox.errorBoxes.texts.isEmpty()) << k.sandbox.errorBoxes.texts.join(" ").toStdString();
}

// Both cases apply the same picture, so the layout tells which list handled the key.
struct EnterCase {
    const char* name;
    const char* list; // "FileList" or "ListBox1"
    const char* applied;
    platform::WallpaperLayout layout;
};

class EnterKey : public testing::TestWithParam<EnterCase> {};

// The file browser applies a picture centred, while the wallpaper list uses the alignment stored
// with the entry, here 1 for stretched.
TEST_P(EnterKey, DoesWhatADoubleClickDoes)
{
    KeyboardForm k;
    auto* list = k.form->findChild<ListBox*>(GetParam().list);
    ClickRow(list, 0);
    k.Key(list, Qt::Key_Return);
    // Comparing the whole record also shows that the key applied the picture once and not twice.
    EXPECT_EQ(*k.sandbox.wallpapers, (std::vector<testing_support::ShownWallpaper>{
                                         {k.sandbox.sandbox / GetParam().applied, GetParam().layout}}));
    EXPECT_EQ(core::WallpaperCount(), 1) << "the list is not touched";
}

INSTANTIATE_TEST_SUITE_P(Look, EnterKey, testing::Values(
    EnterCase{"FileBrowser", "FileList", "pics/a.bmp", platform::WallpaperLayout::Centred},
    EnterCase{"WallpaperList", "ListBox1", "pics/a.bmp", platform::WallpaperLayout::Stretched}
), testing_support::RowName());

TEST(Keyboard, ErrorsOfAKeyReachTheErrorBox)
{
    KeyboardForm k;
    // A picture that vanished: the list click that follows the removal
    // loads the next entry's picture into the preview.
    ClickRow(k.form->FileList, RowOf(k.form->FileList, "b.bmp"));
    k.Key(k.form->FileList, Qt::Key_Insert);
    // The file goes only after it has been added, so the entry stays in the list while its picture
    // is missing.
    std::filesystem::remove(k.sandbox.sandbox / "pics/b.bmp");
    // Done while the preview is still off and on the entry whose file exists; the missing picture
    // must first be met after the removal.
    ClickRow(k.form->ListBox1, 0);
    k.form->PodgladChkBox->setChecked(true);
    k.Key(k.form->ListBox1, Qt::Key_Delete);
    // The removal stands although the step after it failed.
    EXPECT_EQ(core::WallpaperCount(), 1);
    ASSERT_EQ(k.sandbox.errorBoxes.texts.size(), 1);
    EXPECT_TRUE(k.sandbox.errorBoxes.texts[0].startsWith("Cannot open file"))
        << k.sandbox.errorBoxes.texts[0].toStdString();
}

// Both rectangles are given as x, y, width and height; kept is the resulting top left corner, as
// the size does not change.
struct PlaceCase {
    const char* name;
    QRect window;
    QRect available;
    QPoint kept;
};

class WindowPlace : public testing::TestWithParam<PlaceCase> {};

// The window is pulled back from the right and bottom edges first, and the left and top edges have
// the last word. A window larger than the screen therefore keeps its title bar in reach and runs
// off at the far side.
TEST_P(WindowPlace, MovesJustEnoughTopLeftFirst)
{
    EXPECT_EQ(KeptOnScreen(GetParam().window, GetParam().available), GetParam().kept);
}

// On a 640 by 480 screen the limits are 640 - 598 = 42 and 480 - 408 = 72. For the 500 wide screen
// the right edge would ask for -98, which the left edge raises to 0. On the second screen x goes
// up to 1024, where that screen begins.
INSTANTIATE_TEST_SUITE_P(Look, WindowPlace, testing::Values(
    PlaceCase{"Fits", {251, 209, 598, 408}, {0, 0, 1024, 768}, {251, 209}},
    PlaceCase{"OffRightAndBottom", {251, 209, 598, 408}, {0, 0, 640, 480}, {42, 72}},
    PlaceCase{"BelowATopPanel", {251, 10, 598, 408}, {0, 32, 1024, 736}, {251, 32}},
    PlaceCase{"LargerThanTheScreen", {251, 209, 598, 408}, {0, 0, 500, 300}, {0, 0}},
    PlaceCase{"SecondScreen", {251, 209, 598, 408}, {1024, 0, 640, 480}, {1024, 72}},
    PlaceCase{"AboutDialogFits", {184, 363, 421, 154}, {0, 0, 640, 480}, {184, 326}}
), testing_support::RowName());

} // namespace
