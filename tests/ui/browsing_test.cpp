/*
 * Clicks and types in the main window's folder, file and wallpaper lists, then checks the preview,
 * the switched controls, the errors shown and the wallpapers set. Browsing writes pictures and a
 * settings file into a sandbox of its own and opens the window on them, so each test that uses it
 * starts from the same state. The table tests run some actions and compare the Controls value that
 * Observe reads off the window. The drawing tests call the size calculation alone, without a
 * window.
 */
#include "alignment_combo_box.h"
#include "directory_list_box.h"
#include "file_list_box.h"
#include "preview_loader.h"
#include "preview_picture.h"
#include "support/style_value.h"
#include "ui_support.h"
#include "user_actions.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;

namespace {

// A window browsing a folder of pictures, with three entries in its list:
// "1" b.bmp, "x" a.jpg and "7" a.jpg.
class Browsing {
public:
    Browsing()
    {
        pictures = QString::fromStdString(sandbox.sandbox / "pics");
        QDir().mkpath(pictures + "/sub");
        // The sizes differ because tests tell by size which picture is loaded. c.JPG has an
        // upper-case extension and still belongs in the file list; .hidden.jpg and notes.txt do
        // not.
        Save(QImage(800, 600, QImage::Format_RGB32), "a.jpg");
        Save(QImage(600, 800, QImage::Format_RGB32), "b.bmp");
        Save(QImage(100, 100, QImage::Format_RGB32), "c.JPG");
        Save(QImage(10, 10, QImage::Format_RGB32), ".hidden.jpg");
        sandbox.sandbox.Write("pics/notes.txt", "x");
        const std::string a = Path("a.jpg").toStdString();
        // All of this is on disk before the window is created. An entry is a one-character style
        // code followed directly by the path: `0=1` plus the path of b.bmp makes row 0 with code
        // 1. Codes x and 7 are there for the cases where the code matches no ordinary style.
        sandbox.sandbox.Write("morvelant.ini", "[MainForm]\nStatus=1\nKatalog=" + pictures.toStdString()
                                                   + "\n[Tapety]\n0=1" + Path("b.bmp").toStdString() + "\n1=x" + a
                                                   + "\n2=7" + a + "\n");
        form = &sandbox.Create();
        form->show();
        // EXPECT, because the ASSERT_ macros cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    QString Path(const QString& name) const { return pictures + "/" + name; }

    void Save(QImage image, const QString& name)
    {
        // A new QImage has undefined pixels, so it is filled before it is saved.
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(Path(name), name.endsWith("bmp") ? "BMP" : "JPG"));
    }

    int File(const QString& name) { return RowOf(form->FileList, name); }

    FormSandbox sandbox;
    QString pictures;
    TForm1* form = nullptr;
};

// The switched controls after a sequence of user actions.
struct Controls {
    // Observe and the table rows fill these by position. With eight bools in a row, a swapped pair
    // would still compile, so a new field has to go to the same place in all of them.
    bool add, save, remove, previewBox, alignment, caption, label, previewShown;
    int listRow, fileRow, alignmentItem;
    std::string pathLabel; // the file name the path label ends in

    friend bool operator==(const Controls&, const Controls&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Controls& c)
    {
        return out << "add " << c.add << " save " << c.save << " remove " << c.remove << " box " << c.previewBox
                   << " alignment " << c.alignment << " caption " << c.caption << " label " << c.label << " shown "
                   << c.previewShown << " list " << c.listRow << " file " << c.fileRow << " item " << c.alignmentItem
                   << " path " << c.pathLabel;
    }
};

Controls Observe(Browsing& b)
{
    TForm1& f = *b.form;
    // ToolButton3 comes before ToolButton2 to match the order of `save` and `remove`. The picture
    // is asked for visibility, not whether it is enabled. Section -1 of the path is what follows
    // the last slash: `/x/pics/a.jpg` gives `a.jpg`, and an empty label gives an empty text.
    return {f.ToolButton1->isEnabled(),     f.ToolButton3->isEnabled(),
            f.ToolButton2->isEnabled(),     f.PodgladChkBox->isEnabled(),
            f.WyrownanieCombo->isEnabled(), f.LabelSc->isEnabled(),
            f.sciezkaLabel->isEnabled(),    f.PodgladImg->isVisible(),
            f.ListBox1->ItemIndex(),        f.FileList->ItemIndex(),
            f.WyrownanieCombo->ItemIndex(), f.sciezkaLabel->text().section('/', -1).toStdString()};
}

struct SequenceCase {
    const char* name;
    std::function<void(Browsing&)> actions;
    Controls expected;
};

class BrowsingSequence : public testing::TestWithParam<SequenceCase> {};

// Any error box fails the case as well, and its text is printed, so a sequence cannot pass with
// the right controls after a failed load.
TEST_P(BrowsingSequence, LeavesControlsAsTheTableSays)
{
    Browsing browsing;
    GetParam().actions(browsing);
    EXPECT_EQ(Observe(browsing), GetParam().expected);
    EXPECT_TRUE(browsing.sandbox.errorBoxes.texts.isEmpty())
        << browsing.sandbox.errorBoxes.texts.join('\n').toStdString();
}

// The values follow the fields of Controls. File rows are a.jpg 0, b.bmp 1 and c.JPG 2, and -1
// means nothing selected. The alignment item comes from the entry's code: 1 gives item 1, x gives
// item 0 and 7 gives -1.
INSTANTIATE_TEST_SUITE_P(Browsing, BrowsingSequence, testing::Values(
    SequenceCase{"AfterStart", [](Browsing&) {},
                 {false, false, false, false, false, false, true, false, -1, -1, 0, ""}},
    SequenceCase{"FileClicked", [](Browsing& b) { ClickRow(b.form->FileList, b.File("a.jpg")); },
                 {true, false, false, true, false, true, true, true, -1, 0, 0, "a.jpg"}},
    SequenceCase{"EntryClicked", [](Browsing& b) { ClickRow(b.form->ListBox1, 0); },
                 {false, true, true, true, true, true, true, true, 0, -1, 1, "b.bmp"}},
    SequenceCase{"EntryWithLetterCode", [](Browsing& b) { ClickRow(b.form->ListBox1, 1); },
                 {false, true, true, true, true, true, true, true, 1, -1, 0, "a.jpg"}},
    SequenceCase{"EntryWithCodeSeven", [](Browsing& b) { ClickRow(b.form->ListBox1, 2); },
                 {false, true, true, true, true, true, true, true, 2, -1, -1, "a.jpg"}},
    SequenceCase{"FileAfterEntry",
                 [](Browsing& b) {
                     // Selecting a file drops the entry's selection and disables the alignment
                     // box, but its item stays at 1 from the entry.
                     ClickRow(b.form->ListBox1, 0);
                     ClickRow(b.form->FileList, b.File("c.JPG"));
                 },
                 {true, false, false, true, false, true, true, true, -1, 2, 1, "c.JPG"}},
    SequenceCase{"EntryAfterFile",
                 [](Browsing& b) {
                     ClickRow(b.form->FileList, b.File("a.jpg"));
                     ClickRow(b.form->ListBox1, 0);
                 },
                 {false, true, true, true, true, true, true, true, 0, -1, 1, "b.bmp"}},
    SequenceCase{"FolderChangedAfterEntry",
                 [](Browsing& b) {
                     // A change of folder clears both selections, the path and the preview, while
                     // the buttons and the alignment box stay as the entry left them.
                     ClickRow(b.form->ListBox1, 0);
                     DoubleClickRow(b.form->DirectoryList, RowOf(b.form->DirectoryList, "sub"));
                 },
                 {false, true, true, false, true, false, true, false, -1, -1, 1, ""}},
    SequenceCase{"FolderChangedAfterFile",
                 [](Browsing& b) {
                     ClickRow(b.form->FileList, b.File("a.jpg"));
                     DoubleClickRow(b.form->DirectoryList, RowOf(b.form->DirectoryList, "sub"));
                 },
                 {true, false, false, false, false, false, true, false, -1, -1, 0, ""}},
    SequenceCase{"UntickedThenFileClicked",
                 [](Browsing& b) {
                     ClickRow(b.form->FileList, b.File("a.jpg"));
                     // Unticking hides the picture. The next file still updates the path label but
                     // does not bring the picture back.
                     Click(b.form->PodgladChkBox);
                     ClickRow(b.form->FileList, b.File("b.bmp"));
                 },
                 {true, false, false, true, false, true, true, false, -1, 1, 0, "b.bmp"}},
    SequenceCase{"ArrowKeyMovesFileSelection",
                 [](Browsing& b) {
                     ClickRow(b.form->FileList, b.File("a.jpg"));
                     // The key alone has to do what a click does: row 1 is selected and its path
                     // shown.
                     Press(b.form->FileList, Qt::Key_Down);
                 },
                 {true, false, false, true, false, true, true, true, -1, 1, 0, "b.bmp"}}
), testing_support::RowName());

TEST(Browsing, FileBrowserListsMatchingOrdinaryFilesOnly)
{
    Browsing b;
    QStringList names;
    for (int row = 0; row < b.form->FileList->count(); ++row)
        names.append(b.form->FileList->item(row)->text());
    EXPECT_EQ(names, QStringList({"a.jpg", "b.bmp", "c.JPG"}));
}

TEST(Browsing, ClickingFilesAndEntriesLoadsTheirPictures)
{
    Browsing b;
    ClickRow(b.form->FileList, b.File("a.jpg"));
    EXPECT_EQ(b.form->sciezkaLabel->text(), b.Path("a.jpg"));
    EXPECT_EQ(b.form->PodgladImg->Picture()->Size(), QSize(800, 600));

    // An unticked box loads nothing; ticking loads the selection.
    Click(b.form->PodgladChkBox);
    ClickRow(b.form->FileList, b.File("c.JPG"));
    // Still the size of a.jpg, although c.JPG is now selected.
    EXPECT_EQ(b.form->PodgladImg->Picture()->Size(), QSize(800, 600));
    Click(b.form->PodgladChkBox);
    EXPECT_EQ(b.form->PodgladImg->Picture()->Size(), QSize(100, 100));
    EXPECT_TRUE(b.form->PodgladImg->isVisible());

    // Row 0 is `1` plus the path of b.bmp. The 600 by 800 picture loads only if the code is cut
    // off first.
    ClickRow(b.form->ListBox1, 0);
    EXPECT_EQ(b.form->PodgladImg->Picture()->Size(), QSize(600, 800)) << "the entry's path, without its style code";
    EXPECT_EQ(core::WallpaperList.At(0)[0], '1') << "the click leaves the entry as it was";
}

TEST(Browsing, FailedPreviewShowsErrorAndKeepsThePicture)
{
    Browsing b;
    ClickRow(b.form->FileList, b.File("a.jpg"));
    // Replaces the picture behind entry 0 after the window has listed it, so the failure comes
    // from decoding, not from a missing file.
    b.sandbox.sandbox.Write("pics/b.bmp", "This is a text file that only has a bitmap's name.");
    ClickRow(b.form->ListBox1, 0);
    EXPECT_EQ(b.sandbox.errorBoxes.texts, QStringList({"Bitmap image is not valid."}));
    EXPECT_EQ(b.form->PodgladImg->Picture()->Size(), QSize(800, 600));
    // Steps after the load did not run.
    EXPECT_TRUE(b.form->ToolButton1->isEnabled());
    // A completed entry click would have shown b.bmp here and disabled ToolButton1.
    EXPECT_EQ(b.form->sciezkaLabel->text(), b.Path("a.jpg"));
}

TEST(Browsing, DoubleClickSetsWallpaperCentredForFilesAndWithOwnCodeForEntries)
{
    Browsing b;
    DoubleClickRow(b.form->FileList, b.File("b.bmp"));
    // Both double clicks lead to the same picture, so the two records differ in layout only.
    DoubleClickRow(b.form->ListBox1, 0);
    const std::string picture = b.Path("b.bmp").toStdString();
    EXPECT_EQ(*b.sandbox.wallpapers, (std::vector<ShownWallpaper>{{picture, platform::WallpaperLayout::Centred},
                                                                  {picture, platform::WallpaperLayout::Stretched}}));
    EXPECT_EQ(testing_support::StyleValue("WallpaperStyle"), "2") << "the entry's own code 1: stretched";
}

TEST(Browsing, DoubleClickInEmptyFolderSetsNothing)
{
    Browsing b;
    DoubleClickRow(b.form->DirectoryList, RowOf(b.form->DirectoryList, "sub"));
    // The folder has no files and so no row to aim at; the click goes to the spot where a first
    // row would be.
    DoubleClick(b.form->FileList->viewport(), {10, 10});
    EXPECT_TRUE(b.sandbox.wallpapers->empty());
}

TEST(Browsing, UnreadableFolderShowsErrorAndBrowserStays)
{
    Browsing b;
    // As root every folder reads; a folder that vanished cannot be entered either.
    QDir(b.pictures + "/sub").removeRecursively();
    // The row for `sub` is still listed, because the list was read before the folder was removed.
    DoubleClickRow(b.form->DirectoryList, RowOf(b.form->DirectoryList, "sub"));
    EXPECT_EQ(b.sandbox.errorBoxes.texts, QStringList({"No such file or directory."}));
    EXPECT_EQ(b.form->DirectoryList->Directory(), b.pictures);
}

struct DrawCase {
    const char* name;
    QSize picture;
    QRect drawn;
};

class PreviewDrawing : public testing::TestWithParam<DrawCase> {};

TEST_P(PreviewDrawing, FitsAreaWithTruncation)
{
    // The area is 145 by 113 pixels. For 800 by 600 the width fills it and the height is 145 * 600
    // / 800 = 108.75, cut to 108; the top is (113 - 108) / 2 = 2.5, cut to 2.
    EXPECT_EQ(PreviewPicture::DrawnRect(GetParam().picture, {145, 113}), GetParam().drawn);
}

// WideButNotEnough is wider than high, yet at full width it would need 145 * 120 / 150 = 116 rows,
// more than 113. So the height decides: 113 * 150 / 120 gives 141 columns, with 2 free on the
// left. A picture without a size gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(Preview, PreviewDrawing, testing::Values(
    DrawCase{"Landscape", {800, 600}, {0, 2, 145, 108}},
    DrawCase{"Portrait", {600, 800}, {30, 0, 84, 113}},
    DrawCase{"SmallSquareEnlarged", {100, 100}, {16, 0, 113, 113}},
    DrawCase{"Panorama", {1000, 100}, {0, 49, 145, 14}},
    DrawCase{"WideButNotEnough", {150, 120}, {2, 0, 141, 113}},
    DrawCase{"Empty", {0, 0}, {}}
), testing_support::RowName());

} // namespace
