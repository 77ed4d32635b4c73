/*
 * Drives the main window with simulated clicks and key presses on a temporary folder of pictures,
 * then checks the rows shown, the entries held in core, the settings file and the autostart entry.
 * Editing lays out the folder and a settings file naming it before it opens the window, because
 * the window reads that file as it is created. The tests then act through its helpers and compare
 * both sides of the list: a row shows a bare file name, while an entry is one alignment digit
 * followed by the full path. Edits stay in memory until a save button is pressed, so several tests
 * read the settings file before and after an action. The entries live in a core-wide list and not
 * in the window, which is why Editing reads them from there.
 */
#include "alignment_combo_box.h"
#include "bit_btn.h"
#include "directory_list_box.h"
#include "file_list_box.h"
#include "preview_loader.h"
#include "preview_picture.h"
#include "track_bar.h"
#include "ui_support.h"
#include "user_actions.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace testing_support;

namespace {

// A window on a folder of three pictures (a.jpg, b.bmp, c.jpg) with an empty
// list, saving beside it and registering autostart in its own config folder.
class Editing {
public:
    // The settings text lands directly after the Katalog line, so bare keys in it belong to
    // [MainForm] and it may open further sections after them.
    explicit Editing(const std::string& settings = "")
    {
        pictures = QString::fromStdString(sandbox.sandbox / "pics");
        // An empty subfolder gives the tests somewhere to go when they need a folder change
        // without adding a picture to the list of files.
        QDir().mkpath(pictures + "/sub");
        // The three sizes differ, so the size of the previewed picture tells which file is loaded:
        // 60 by 80 can only be b.bmp.
        Save(QImage(80, 60, QImage::Format_RGB32), "a.jpg");
        Save(QImage(60, 80, QImage::Format_RGB32), "b.bmp");
        Save(QImage(50, 50, QImage::Format_RGB32), "c.jpg");
        // There is no Status line and no [Tapety] section, so the window comes up with an empty
        // list but already in the pictures folder.
        sandbox.sandbox.Write("morvelant.ini", "[MainForm]\nKatalog=" + pictures.toStdString() + "\n" + settings);
        Open();
    }

    // Called again for a second start within one test. The sandbox owns the window and form only
    // borrows it, so the pointer is stale from the moment the sandbox drops its window until this
    // sets it anew.
    void Open()
    {
        form = &sandbox.Create();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    QString Path(const QString& name) const { return pictures + "/" + name; }
    // A char plus a std::string concatenates, so Entry('1', "a.jpg") gives the digit 1 directly
    // followed by the path, with no separator.
    std::string Entry(char code, const QString& name) const { return code + Path(name).toStdString(); }

    // Takes the image by value because fill writes to it; a QImage made from a size alone has
    // undefined pixels until then. A failed ASSERT leaves only this function, so the constructor
    // would carry on and the test fail later as well.
    void Save(QImage image, const QString& name)
    {
        image.fill(Qt::darkYellow);
        ASSERT_TRUE(image.save(Path(name), name.endsWith("bmp") ? "BMP" : "JPG"));
    }

    // Adding needs a selected file, so the row is clicked first. Afterwards the selection has
    // moved to the next file, which lets a test press the button again without another click.
    void Add(const QString& name)
    {
        ClickRow(form->FileList, RowOf(form->FileList, name));
        Click(form->ToolButton1);
    }

    // WallpaperCount() marks where the entries in the storage end, so the copy stops there instead
    // of taking the container's own end.
    std::vector<std::string> List() const
    {
        const auto& storage = core::WallpaperList.Storage();
        return {storage.begin(), storage.begin() + core::WallpaperCount()};
    }

    // Collects the texts in row order, so a comparison checks order and duplicates as well as
    // content.
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < form->ListBox1->count(); ++row)
            rows.append(form->ListBox1->item(row)->text());
        return rows;
    }

    // Reads the file afresh on each call, so a string kept from an earlier call serves as the
    // state before an action.
    std::string SettingsFile() const { return ReadFile(sandbox.SettingsPath()); }
    std::string AutostartFile() const { return sandbox.sandbox / "config/autostart/Morvelant.desktop"; }

    FormSandbox sandbox;
    QString pictures;
    TForm1* form = nullptr;
};

TEST(ListEditing, AddingAppendsEntriesAndMovesTheBrowserOn)
{
    Editing e;
    e.Add("a.jpg");
    EXPECT_EQ(e.form->FileList->ItemIndex(), 1) << "one file down";
    EXPECT_EQ(e.form->PodgladImg->Picture()->Size(), QSize(60, 80)) << "the next file is previewed";
    EXPECT_EQ(e.form->sciezkaLabel->text(), e.Path("a.jpg")) << "the label keeps the file last clicked";
    // No row is clicked between these presses. The first adds b.bmp, which the previous add left
    // selected, and the second adds c.jpg.
    Click(e.form->ToolButton1);
    Click(e.form->ToolButton1);
    EXPECT_EQ(e.List(),
              (std::vector<std::string>{e.Entry('0', "a.jpg"), e.Entry('0', "b.bmp"), e.Entry('0', "c.jpg")}));
    EXPECT_EQ(e.Rows(), QStringList({"a.jpg", "b.bmp", "c.jpg"}));
    EXPECT_EQ(e.form->ListBox1->ItemIndex(), -1) << "new rows are not selected";

    // Past the last file there is nothing selected and nothing more to add.
    EXPECT_EQ(e.form->FileList->ItemIndex(), -1);
    Click(e.form->ToolButton1);
    EXPECT_EQ(core::WallpaperCount(), 3);
    EXPECT_TRUE(e.sandbox.errorBoxes.texts.isEmpty());
}

TEST(ListEditing, SamePictureTwiceGivesTwoEntriesNotSorted)
{
    Editing e;
    e.Add("c.jpg");
    e.Add("a.jpg");
    e.Add("c.jpg");
    // The order c, a, c rules out both a sorted list, which would give a, c, c, and one that drops
    // duplicates, which would give c, a.
    EXPECT_EQ(e.Rows(), QStringList({"c.jpg", "a.jpg", "c.jpg"}));
}

TEST(ListEditing, AddingAfterAFolderChangeAddsNothing)
{
    Editing e;
    ClickRow(e.form->FileList, 0);
    DoubleClickRow(e.form->DirectoryList, RowOf(e.form->DirectoryList, "sub"));
    // A disabled button would ignore the click and the test would pass for the wrong reason. The
    // button must still be on, so that it is the lost file selection that stops the add.
    ASSERT_TRUE(e.form->ToolButton1->isEnabled());
    Click(e.form->ToolButton1);
    EXPECT_EQ(core::WallpaperCount(), 0);
    EXPECT_EQ(e.form->ListBox1->count(), 0);
}

struct JoinCase {
    const char* name;
    const char* directory;
    const char* path;
};

class SelectedFilePath : public testing::TestWithParam<JoinCase> {};

// The root folder already ends in a separator, so blindly inserting one would give "//a.jpg"; any
// other folder here needs one put in.
TEST_P(SelectedFilePath, HasOneSeparator)
{
    EXPECT_EQ(FileListBox::PathOf(GetParam().directory, "a.jpg"), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(ListEditing, SelectedFilePath, testing::Values(
    JoinCase{"RootFolder", "/", "/a.jpg"},
    JoinCase{"Folder", "/home/ania/Foto", "/home/ania/Foto/a.jpg"}
), testing_support::RowName());

// removed is a row of the list before the removal, selected a row of the shortened list after it.
struct RemoveCase {
    const char* name;
    int entries;
    int removed;
    int selected; // afterwards, -1 for none
};

class Removal : public testing::TestWithParam<RemoveCase> {};

// The selection stays on the same row number, which now holds the entry that followed, and steps
// back only when the last row went. Removing row 1 of a, b, c leaves a, c with row 1, c.jpg,
// selected; removing row 2 leaves a, b with row 1 selected.
TEST_P(Removal, ShiftsEntriesAndSelectsByTheRule)
{
    Editing e;
    const QStringList names{"a.jpg", "b.bmp", "c.jpg"};
    for (int i = 0; i < GetParam().entries; ++i)
        e.Add(names[i]);
    // Adding leaves the list without a selection, so the row has to be clicked before the remove
    // button has anything to act on.
    ClickRow(e.form->ListBox1, GetParam().removed);
    Click(e.form->ToolButton2);

    // Repeats the removal on a plain list of names, which then serves as the expected rows and,
    // with the digit in front, as the expected entries.
    QStringList left = names.mid(0, GetParam().entries);
    left.removeAt(GetParam().removed);
    EXPECT_EQ(e.Rows(), left);
    // Must hold before the loop below, which reads one entry for each expected name.
    ASSERT_EQ(core::WallpaperCount(), left.size());
    for (int i = 0; i < left.size(); ++i)
        EXPECT_EQ(core::WallpaperList.At(i), e.Entry('0', left[i]));
    EXPECT_EQ(e.form->ListBox1->ItemIndex(), GetParam().selected);
    if (GetParam().selected >= 0) {
        EXPECT_EQ(e.form->sciezkaLabel->text(), e.Path(left[GetParam().selected])) << "the list click ran";
        EXPECT_TRUE(e.form->ToolButton2->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(ListEditing, Removal, testing::Values(
    RemoveCase{"MiddleOfThree", 3, 1, 1},
    RemoveCase{"LastOfThree", 3, 2, 1},
    RemoveCase{"FirstOfThree", 3, 0, 0},
    RemoveCase{"OnlyEntry", 1, 0, -1}
), testing_support::RowName());

// With no entry left to select, the controls that act on an entry go off, while the alignment box
// and the save button stay on, so that an emptied list can still be saved.
TEST(ListEditing, RemovingTheOnlyEntrySwitchesControlsOff)
{
    Editing e;
    e.Add("a.jpg");
    ClickRow(e.form->ListBox1, 0);
    Click(e.form->ToolButton2);
    EXPECT_FALSE(e.form->PodgladChkBox->isEnabled());
    EXPECT_FALSE(e.form->ToolButton2->isEnabled());
    EXPECT_FALSE(e.form->LabelSc->isEnabled());
    EXPECT_FALSE(e.form->sciezkaLabel->isEnabled());
    EXPECT_EQ(e.form->sciezkaLabel->text(), e.Path("a.jpg")) << "greyed, text kept";
    EXPECT_FALSE(e.form->PodgladImg->isVisible());
    EXPECT_TRUE(e.form->WyrownanieCombo->isEnabled());
    EXPECT_TRUE(e.form->ToolButton3->isEnabled());

    // With nothing selected or nothing left, removing does nothing.
    Click(e.form->ToolButton2);
    EXPECT_EQ(core::WallpaperCount(), 0);
    EXPECT_TRUE(e.sandbox.errorBoxes.texts.isEmpty());
}

TEST(ListEditing, AlignmentRewritesTheSelectedEntryOnly)
{
    Editing e;
    e.Add("a.jpg");
    e.Add("b.bmp");
    ClickRow(e.form->ListBox1, 1);
    // Taken after both adds, so the later comparison covers the adds as well as the alignment
    // changes.
    const std::string before = e.SettingsFile();
    // The keys walk the three alignments up and back, 0, 1, 2, 1, 0, and the entry is checked
    // after each step, so '1' is reached from both sides.
    for (const auto& [key, code] :
         {std::pair{Qt::Key_Down, '1'}, {Qt::Key_Down, '2'}, {Qt::Key_Up, '1'}, {Qt::Key_Up, '0'}}) {
        Press(e.form->WyrownanieCombo, key);
        EXPECT_EQ(core::WallpaperList.At(1), e.Entry(code, "b.bmp"));
    }
    // Leaves b.bmp at '1'. The press after the folder change below would make it '2' if it still
    // reached the entry.
    Press(e.form->WyrownanieCombo, Qt::Key_Down);
    EXPECT_EQ(core::WallpaperList.At(0), e.Entry('0', "a.jpg"));
    EXPECT_EQ(e.Rows(), QStringList({"a.jpg", "b.bmp"}));
    EXPECT_TRUE(e.sandbox.wallpapers->empty()) << "the desktop does not change";
    EXPECT_EQ(e.SettingsFile(), before) << "nothing is written until a save";

    // A folder change clears the list's selection; picking then changes nothing.
    DoubleClickRow(e.form->DirectoryList, RowOf(e.form->DirectoryList, "sub"));
    Press(e.form->WyrownanieCombo, Qt::Key_Down);
    EXPECT_EQ(core::WallpaperList.At(1), e.Entry('1', "b.bmp"));
}

// The bar runs from 150 to 255 and the window's opacity is that value divided by 255, so the lower
// end gives about 0.59 and never an invisible window.
TEST(ListEditing, TrackBarEndsSetTheOpacity)
{
    Editing e;
    Press(e.form->TrackBar1, Qt::Key_Home);
    EXPECT_EQ(e.form->AlphaBlendValue(), 150);
    EXPECT_DOUBLE_EQ(e.form->windowOpacity(), 150 / 255.0);
    Press(e.form->TrackBar1, Qt::Key_Down);
    EXPECT_EQ(e.form->AlphaBlendValue(), 151) << "down moves toward the opaque end";
    Press(e.form->TrackBar1, Qt::Key_End);
    EXPECT_EQ(e.form->AlphaBlendValue(), 255);
    EXPECT_DOUBLE_EQ(e.form->windowOpacity(), 1.0);
}

TEST(ListEditing, SaveKeepsWindowAndFolderSaveAndEndWritesFolderAndEnds)
{
    Editing e;
    e.Add("a.jpg");
    e.Add("c.jpg");
    // These steps move the alignment, the order and the opacity away from their defaults, so each
    // shows in the saved file. The frequency is left alone and must be saved as its default, 1.
    ClickRow(e.form->ListBox1, 0);
    Press(e.form->WyrownanieCombo, Qt::Key_Down);
    Click(e.form->Zmiana2a);
    Press(e.form->TrackBar1, Qt::Key_Home);
    DoubleClickRow(e.form->DirectoryList, RowOf(e.form->DirectoryList, "sub"));

    Click(e.form->ToolButton3);
    // The whole file is compared, so an extra key or a changed order of keys fails too. Katalog
    // still names the pictures folder although the browser is already in sub: this button does not
    // store the folder.
    EXPECT_EQ(e.SettingsFile(), "[MainForm]\nKatalog=" + e.pictures.toStdString()
                                    + "\nStatus=1\nPrzezroczystosc=150\nKolejnosc=0\nCzestotliwosc=1\n[Tapety]\n0="
                                    + e.Entry('1', "a.jpg") + "\n1=" + e.Entry('0', "c.jpg") + "\n");
    EXPECT_TRUE(std::filesystem::exists(e.AutostartFile()));
    EXPECT_FALSE(EndRequestedSoFar()) << "the window stays open";

    Click(e.form->Zamknij);
    EXPECT_TRUE(LoopEndsWithin(5000));
    // The line break after "/sub" makes the match cover the full value of Katalog, not just its
    // beginning.
    EXPECT_NE(e.SettingsFile().find("Katalog=" + e.pictures.toStdString() + "/sub\n"), std::string::npos);
    EXPECT_TRUE(e.sandbox.errorBoxes.texts.isEmpty());

    // A fresh start reads back what was saved.
    e.form->close();
    // The old window is destroyed and the settings are closed before the next one opens, so the
    // values checked below come from the file and not from the earlier run.
    e.sandbox.form.reset();
    core::CloseSettings();
    e.Open();
    EXPECT_EQ(e.Rows(), QStringList({"a.jpg", "c.jpg"}));
    EXPECT_EQ(e.List(), (std::vector<std::string>{e.Entry('1', "a.jpg"), e.Entry('0', "c.jpg")}));
    EXPECT_TRUE(e.form->Zmiana2a->isChecked());
    EXPECT_TRUE(e.form->Zmiana1b->isChecked());
    EXPECT_EQ(e.form->AlphaBlendValue(), 150);
    EXPECT_EQ(e.form->DirectoryList->Directory(), e.Path("sub"));
}

TEST(ListEditing, CloseButtonEndsWithoutWriting)
{
    Editing e;
    e.Add("a.jpg");
    // Read after the add, so an unchanged file shows that the new entry was discarded on closing.
    const std::string before = e.SettingsFile();
    Click(e.form->BitBtn1);
    EXPECT_FALSE(e.form->isVisible());
    EXPECT_EQ(e.SettingsFile(), before);
    EXPECT_FALSE(std::filesystem::exists(e.AutostartFile()));
}

TEST(ListEditing, RemoveFromRegistryDeletesTheAutostartEntryQuietly)
{
    Editing e;
    // The first press comes before any save, when there is no autostart entry to delete.
    Click(e.form->BitBtn2);
    EXPECT_TRUE(e.sandbox.errorBoxes.texts.isEmpty()) << "a missing entry is no error";
    e.Add("a.jpg");
    // The file click inside Add leaves the save button off; selecting a row of the list turns it
    // on again.
    ClickRow(e.form->ListBox1, 0);
    Click(e.form->ToolButton3);
    ASSERT_TRUE(std::filesystem::exists(e.AutostartFile()));
    Click(e.form->BitBtn2);
    EXPECT_FALSE(std::filesystem::exists(e.AutostartFile()));
    EXPECT_TRUE(e.sandbox.errorBoxes.texts.isEmpty());
}

TEST(ListEditing, UnwritableSettingsShowErrorAndKeepWindowOpen)
{
    Editing e;
    const std::string unwritable = e.sandbox.sandbox / "gone/morvelant.ini";
    // The folder "gone" does not exist, so the file cannot be created. The path is changed only
    // after the window has opened, so loading is unaffected and only the save fails.
    core::SetSettingsFilePath(unwritable);
    e.Add("a.jpg");
    Click(e.form->Zamknij);
    EXPECT_EQ(e.sandbox.errorBoxes.texts,
              QStringList({QString::fromStdString("Unable to write to " + unwritable + ".")}));
    EXPECT_FALSE(EndRequestedSoFar()) << "the close-and-save button does not end the program";
    // Saving writes the settings first and registers autostart second, and an error in the first
    // step must stop the second.
    EXPECT_FALSE(std::filesystem::exists(e.AutostartFile())) << "no autostart entry after a failed save";
}

TEST(ListEditing, UnwritableAutostartShowsErrorAfterSettingsAreSaved)
{
    Editing e;
    // A plain file now has the name the autostart folder needs, so the entry cannot be written,
    // while the settings file lies elsewhere and still can.
    e.sandbox.sandbox.Write("config/autostart", "a file where the folder should be");
    e.Add("a.jpg");
    Click(e.form->Zamknij);
    EXPECT_EQ(e.sandbox.errorBoxes.texts, QStringList({"Failed to set data for 'Morvelant'"}));
    EXPECT_FALSE(EndRequestedSoFar());
    EXPECT_NE(e.SettingsFile().find("0=" + e.Entry('0', "a.jpg")), std::string::npos) << "the settings were saved";
}

} // namespace
