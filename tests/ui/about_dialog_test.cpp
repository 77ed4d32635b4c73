/*
 * Drives the about dialog in an active window and checks its design, keyboard, links and ways of
 * closing. Tests that send events pass their dialog to ShowActive first, because focus and hover
 * depend on an active window. Opener catches the addresses that clicked links hand over, Look
 * turns a link's style into one comparable value, and WaitFor gives delayed effects time. The last
 * test goes through the main window's button, whose click does not return until the dialog closes;
 * DialogAnswerer therefore works from a timer inside the modal loop.
 */
#include "bevel.h"
#include "bit_btn.h"
#include "link_label.h"
#include "look.h"
#include "memo.h"
#include "ui/oautorze.h"
#include "ui_support.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using testing_support::FormSandbox;

namespace {

const QColor kLinkColor(167, 174, 201);

// Records what the links hand to the desktop's opener. It stands in for the
// browser and the mail program, which must not start during a test.
class Opener : public QObject {
    Q_OBJECT

public:
    Opener()
    {
        // The handler is called by its name, so Open must stay invokable and keep this spelling.
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~Opener() override
    {
        // Handlers are process-wide. Removing them leaves later tests without an opener, which
        // LinkThatCannotBeOpenedIsNotReported relies on.
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Keeps the calls in order, so a test can compare the whole list and notice an extra or a
    // missing one.
    Q_INVOKABLE void Open(const QUrl& url) { opened.append(url.toString()); }

    QStringList opened;

private:
    static constexpr const char* kSchemes[] = {"http", "https", "mailto"};
};

// Runs the event loop until `condition` holds or the limit passes.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 3000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is asked before the clock, so one that already holds returns true without
    // running an event.
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        // The 10 ms cap brings control back to the condition and the limit even while new events
        // keep arriving.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A dialog shown without blocking, active, with the pointer away from it.
void ShowActive(TOAutorzeFrm& dialog)
{
    dialog.show();
    // Exposure is awaited before activation is asked for, and activation before returning, so that
    // the caller's keys and focus checks meet an active window. The ASSERT_ macros need a function
    // returning void.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// The parts of a link's style that hovering changes or has to keep.
struct Look {
    QColor color;
    bool bold;
    bool underline;
    bool operator==(const Look&) const = default;
};

// GoogleTest prints failed comparisons through this: kHover reads `#ffffff bold underlined`.
std::ostream& operator<<(std::ostream& out, const Look& look)
{
    return out << look.color.name().toStdString() << (look.bold ? " bold" : "")
               << (look.underline ? " underlined" : "");
}

Look LookOf(const QLabel* label)
{
    return {label->palette().color(QPalette::WindowText), label->font().bold(), label->font().underline()};
}

// Both looks are bold. Only colour and underline differ, so a link can keep its size under the
// pointer.
const Look kNormal{kLinkColor, true, false};
const Look kHover{QColor(255, 255, 255), true, true};

// One designed control; `name` is the object name that findChild looks for.
struct ControlCase {
    const char* name;
    QRect geometry;   // an empty size: sized to its text
    const char* text; // nullptr: not looked at
};

class AboutDialogLayout : public testing::TestWithParam<ControlCase> {};

TEST_P(AboutDialogLayout, ControlSitsWhereDesigned)
{
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    const auto* control = dialog.findChild<QWidget*>(GetParam().name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &dialog);
    EXPECT_EQ(control->pos(), GetParam().geometry.topLeft());
    // QSize::isEmpty holds when a side is zero, so {239, 139, 0, 0} fixes only the position of
    // Label2 and takes the expected size from its sizeHint.
    const QSize size = GetParam().geometry.size().isEmpty() ? control->sizeHint() : GetParam().geometry.size();
    EXPECT_EQ(control->size(), size);
    if (GetParam().text) {
        const auto* label = qobject_cast<const QLabel*>(control);
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        // A control with a text to check is a label or, failing that, a button. The empty texts of
        // Image1 and Image2 are checks too: their labels must carry no words.
        EXPECT_EQ(label ? label->text() : button->text(), QString::fromUtf8(GetParam().text));
    }
}

INSTANTIATE_TEST_SUITE_P(AboutDialog, AboutDialogLayout, testing::Values(
    ControlCase{"Image1", {88, 40, 33, 33}, ""},
    ControlCase{"Image2", {16, 8, 118, 60}, ""},
    ControlCase{"Bevel1", {8, 88, 129, 9}, nullptr},
    ControlCase{"Label2", {239, 139, 0, 0}, nullptr},
    ControlCase{"BitBtn1", {355, 104, 59, 25}, "&OK"},
    ControlCase{"Memo1", {141, 4, 273, 134}, nullptr},
    ControlCase{"Label3", {16, 104, 0, 0}, nullptr},
    ControlCase{"Label4", {24, 120, 0, 0}, nullptr}
), testing_support::RowName());

TEST(AboutDialog, IsAFixedWindowWithTheCloseBoxOnly)
{
    TOAutorzeFrm dialog;
    EXPECT_EQ(dialog.windowTitle(), "O programie");
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(dialog.minimumSize(), QSize(421, 154));
    EXPECT_EQ(dialog.maximumSize(), QSize(421, 154));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(136, 146, 183));
    EXPECT_EQ(dialog.font().family(), "MS Sans Serif");
    EXPECT_EQ(dialog.font().pixelSize(), 11);
    EXPECT_FALSE(dialog.font().bold());
    // Construction alone must not show the dialog; that is left to the caller.
    EXPECT_FALSE(dialog.isVisible());
}

TEST(AboutDialog, OpensAtItsDesignedPositionNotOverTheMainWindow)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    form.show();
    // The visible form is made the parent on purpose: QDialog by default places itself relative to
    // its parent, and the designed position has to win over that.
    TOAutorzeFrm dialog(&form);
    ShowActive(dialog);
    EXPECT_EQ(dialog.pos(), QPoint(184, 363));
    EXPECT_EQ(dialog.size(), QSize(421, 154));
}

TEST(AboutDialog, IconLiesOverTheLogoAndTheOkButtonOverTheTextBox)
{
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    // The point lies in both pictures: Image1 covers x 88 to 120 and y 40 to 72, Image2 x 16 to
    // 133 and y 8 to 67. childAt returns the topmost child, so this checks the stacking order.
    EXPECT_EQ(dialog.childAt(100, 50), dialog.Image1);
    EXPECT_EQ(dialog.childAt(30, 20), dialog.Image2);
    // BitBtn1 starts at (355, 104), inside Memo1, which covers x 141 to 413 and y 4 to 137. The
    // button has to be on top here to be clickable.
    EXPECT_EQ(dialog.childAt(384, 116), dialog.BitBtn1);
    const QWidget* inTextBox = dialog.childAt(200, 60);
    // The viewport of a text edit fills its inside, so childAt may return that instead of Memo1
    // itself.
    EXPECT_TRUE(inTextBox == dialog.Memo1 || dialog.Memo1->isAncestorOf(inTextBox));
    // The icon is drawn unscaled at the control's top left.
    EXPECT_EQ(dialog.Image1->pixmap().size(), QSize(32, 32));
    // The control is 33 pixels wide and high, one more than the icon, so scaling the contents
    // would enlarge the picture.
    EXPECT_FALSE(dialog.Image1->hasScaledContents());
    EXPECT_EQ(dialog.Image1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(dialog.Image2->pixmap().size(), QSize(118, 60));
}

TEST(AboutDialog, OkButtonIsTheDefaultButtonFirstInTheTabOrder)
{
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    EXPECT_TRUE(dialog.BitBtn1->isDefault());
    EXPECT_FALSE(dialog.BitBtn1->icon().isNull());
    EXPECT_EQ(QApplication::focusWidget(), dialog.BitBtn1);
    QTest::keyClick(dialog.BitBtn1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Memo1);
    // The text box keeps Tab: the focus stays in it either way round.
    QTest::keyClick(dialog.Memo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Memo1);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier.
    QTest::keyClick(dialog.Memo1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Memo1);
    // Keeping Tab must not mean inserting it, since the text is read-only.
    EXPECT_FALSE(dialog.Memo1->toPlainText().contains('\t'));
}

TEST(AboutDialog, DescriptionIsReadOnlyCentredWhiteTextWithoutAFrame)
{
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    const Memo* memo = dialog.Memo1;
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_FALSE(memo->tabChangesFocus());
    EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(136, 146, 183));
    EXPECT_EQ(memo->font().family(), "MS Sans Serif");
    EXPECT_EQ(memo->font().pixelSize(), 11);

    const QString text = memo->toPlainText();
    for (const QChar c : text)
        EXPECT_LT(c.unicode(), 0x80) << "Polish written without diacritic letters";
    const QTextDocument* document = memo->document();
    EXPECT_GE(document->blockCount(), 8);
    EXPECT_LE(document->blockCount(), 12);
    // Alignment belongs to each block, not to the document, so every paragraph is checked, blank
    // ones included.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignHCenter) << block.text().toStdString();
    EXPECT_TRUE(text.contains("freeware"));
    EXPECT_TRUE(text.contains("Autor"));
    EXPECT_TRUE(text.contains("losowo"));
}

// Where a line of the text box is drawn, in the dialog's coordinates.
QRect LineRect(const TOAutorzeFrm& dialog, const QTextBlock& block)
{
    // The block's rectangle is in document coordinates and the line's is relative to its block, so
    // the line is moved by the block's top left.
    const QRectF blockRect = dialog.Memo1->document()->documentLayout()->blockBoundingRect(block);
    const QRectF line = block.layout()->lineAt(0).naturalTextRect().translated(blockRect.topLeft());
    // Document and viewport coordinates agree only while the text box is not scrolled, which goes
    // with the caller's check that the text fits the viewport's height.
    return QRect(dialog.Memo1->viewport()->mapTo(&dialog, line.topLeft().toPoint()), line.size().toSize());
}

TEST(AboutDialog, DescriptionFitsWithItsLastLinesClearOfTheOkButton)
{
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    const QTextDocument* document = dialog.Memo1->document();
    // Lines exist once the document has been laid out at the width of the box, so the dialog is
    // shown first.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.layout()->lineCount(), 1) << "wraps: " << block.text().toStdString();
    EXPECT_LE(document->size().height(), dialog.Memo1->viewport()->height());

    const QTextBlock last = document->lastBlock();
    // The button takes up the lower right corner of the text box, from x 355 and y 104, so the
    // lines at the end are the ones that could run under it.
    for (const QTextBlock& block : {last.previous(), last}) {
        const QRect line = LineRect(dialog, block);
        EXPECT_TRUE(dialog.Memo1->geometry().contains(line)) << block.text().toStdString();
        EXPECT_FALSE(line.intersects(dialog.BitBtn1->geometry())) << block.text().toStdString();
    }
}

TEST(AboutDialog, LinksShowTheConfiguredAddressesInTheirNormalLook)
{
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    const AboutAddresses configured = ConfiguredAboutAddresses();
    EXPECT_EQ(dialog.Label3->text(), configured.web);
    EXPECT_EQ(dialog.Label4->text(), configured.email);
    for (const LinkLabel* link : {dialog.Label3, dialog.Label4}) {
        EXPECT_EQ(LookOf(link), kNormal);
        EXPECT_EQ(link->font().family(), "Arial");
        EXPECT_EQ(link->font().pixelSize(), 11);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }
}

struct HoverCase {
    const char* name;
    const char* from;
    const char* to;
};

class AboutDialogHover : public testing::TestWithParam<HoverCase> {};

TEST_P(AboutDialogHover, MovingStraightOntoTheOtherLinkSwapsTheirLooks)
{
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    const auto* from = dialog.findChild<LinkLabel*>(GetParam().from);
    const auto* to = dialog.findChild<LinkLabel*>(GetParam().to);
    // Moves are sent to the window, not to a label, so that Qt itself works out which label the
    // pointer enters and leaves.
    QWindow* window = dialog.windowHandle();
    // The labels are direct children of the dialog, so their geometry is already in window
    // coordinates.
    const auto centreOf = [&](const QWidget* label) { return label->geometry().center(); };

    QTest::mouseMove(window, centreOf(from));
    EXPECT_EQ(LookOf(from), kHover);
    EXPECT_EQ(LookOf(to), kNormal);
    QTest::mouseMove(window, centreOf(from) + QPoint(3, 1));
    EXPECT_EQ(LookOf(from), kHover) << "every movement over the label keeps the hover look";

    // The pointer jumps from one link to the other with no stop between, so this single movement
    // has to restore the first and light up the second.
    QTest::mouseMove(window, centreOf(to));
    EXPECT_EQ(LookOf(from), kNormal);
    EXPECT_EQ(LookOf(to), kHover);

    // This point is inside the dialog, which is 154 pixels high, but below both links, whose tops
    // are at y 104 and 120.
    QTest::mouseMove(window, QPoint(60, 145));
    EXPECT_EQ(LookOf(from), kNormal);
    EXPECT_EQ(LookOf(to), kNormal);
    EXPECT_EQ(from->size(), from->sizeHint()) << "the look does not resize the label";
}

INSTANTIATE_TEST_SUITE_P(AboutDialog, AboutDialogHover, testing::Values(
    HoverCase{"WebToMail", "Label3", "Label4"},
    HoverCase{"MailToWeb", "Label4", "Label3"}
), testing_support::RowName());

struct LinkCase {
    const char* name;
    AboutAddresses addresses;
};

class AboutDialogLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(AboutDialogLinks, ClickHandsTheOpenerExactlyTheAddress)
{
    // Declared before the dialog, so the handlers are in place before the first click and outlive
    // the dialog.
    Opener opener;
    TOAutorzeFrm dialog(nullptr, GetParam().addresses);
    ShowActive(dialog);
    EXPECT_EQ(dialog.Label3->text(), GetParam().addresses.web);
    EXPECT_EQ(dialog.Label4->text(), GetParam().addresses.email);

    QTest::mouseClick(dialog.Label3, Qt::LeftButton, {}, dialog.Label3->rect().center());
    // Comparing the whole list also catches a click that opens its address twice.
    EXPECT_EQ(opener.opened, QStringList{GetParam().addresses.web});
    QTest::mouseClick(dialog.Label4, Qt::LeftButton, {}, dialog.Label4->rect().center());
    // The list has grown by one entry. The label shows the bare mail address; `mailto:` is added
    // only for the opener.
    EXPECT_EQ(opener.opened, QStringList({GetParam().addresses.web, "mailto:" + GetParam().addresses.email}));
    EXPECT_TRUE(dialog.isVisible());
}

// The rows hold characters that URL handling could escape or drop: a query, a fragment, and a plus
// sign in a mail address.
INSTANTIATE_TEST_SUITE_P(AboutDialog, AboutDialogLinks, testing::Values(
    LinkCase{"Configured", ConfiguredAboutAddresses()},
    LinkCase{"PathQueryAndFragment", {"https://www.morvelant.example/o-programie/?jezyk=pl#kontakt",
                                      "zgloszenia.bledow@morvelant.example"}},
    LinkCase{"PlainHttp", {"http://morvelant.example", "a+b@poczta.morvelant.example"}}
), testing_support::RowName());

TEST(AboutDialog, OnlyAClickReleasedOnTheLinkOpensIt)
{
    Opener opener;
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    QTest::mousePress(dialog.Label3, Qt::LeftButton, {}, dialog.Label3->rect().center());
    // (-5, -5) is outside the label, so the press on the link is given up and must not count as a
    // click.
    QTest::mouseRelease(dialog.Label3, Qt::LeftButton, {}, QPoint(-5, -5));
    QTest::mouseClick(dialog.Label4, Qt::RightButton, {}, dialog.Label4->rect().center());
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(AboutDialog, LinkThatCannotBeOpenedIsNotReported)
{
    // No opener is installed, and the offscreen platform has none of its
    // own: every open fails, as on a desktop without a browser.
    FormSandbox sandbox;
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    QTest::mouseClick(dialog.Label3, Qt::LeftButton, {}, dialog.Label3->rect().center());
    QTest::mouseClick(dialog.Label4, Qt::LeftButton, {}, dialog.Label4->rect().center());
    // Lets anything the clicks have queued run before the error boxes are counted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sandbox.errorBoxes.texts.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Label3->text(), ConfiguredAboutAddresses().web);
}

struct KeyCase {
    const char* name;
    const char* focus;
    Qt::Key key;
    bool closes;
};

class AboutDialogKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(AboutDialogKeys, OnlyEnterOutsideTheTextBoxClosesTheDialog)
{
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    auto* focus = dialog.findChild<QWidget*>(GetParam().focus);
    focus->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focus);
    // -1 is neither Accepted (1) nor Rejected (0), so finding it unchanged later shows that
    // nothing has finished the dialog.
    dialog.setResult(-1);

    QTest::keyClick(focus, GetParam().key);
    if (GetParam().closes) {
        // The wait allows for a close that comes some turns of the event loop after the key.
        EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    } else {
        // Esc would have rejected the dialog at once, and Enter would have
        // pressed the OK button at once.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.BitBtn1->isDown());
        EXPECT_EQ(dialog.result(), -1);
    }
}

// Key_Return is the main key and Key_Enter the keypad's; both are tried in both places. Esc must
// do nothing in either, although a plain QDialog rejects itself on it.
INSTANTIATE_TEST_SUITE_P(AboutDialog, AboutDialogKeys, testing::Values(
    KeyCase{"EscOnOkButton", "BitBtn1", Qt::Key_Escape, false},
    KeyCase{"EscInTextBox", "Memo1", Qt::Key_Escape, false},
    KeyCase{"ReturnOnOkButton", "BitBtn1", Qt::Key_Return, true},
    KeyCase{"KeypadEnterOnOkButton", "BitBtn1", Qt::Key_Enter, true},
    KeyCase{"ReturnInTextBox", "Memo1", Qt::Key_Return, false},
    KeyCase{"KeypadEnterInTextBox", "Memo1", Qt::Key_Enter, false}
), testing_support::RowName());

TEST(AboutDialog, CloseBoxClosesItWithCancel)
{
    TOAutorzeFrm dialog;
    ShowActive(dialog);
    // close() sends a close event, as the window's close box does, and QDialog turns that into a
    // rejection.
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// What the user sees of the dialog while it is shown.
QStringList Snapshot(const TOAutorzeFrm& dialog)
{
    // The order matters to the caller, which reads the position at index 1 and the focus at index
    // 2.
    QStringList lines{
        dialog.windowTitle(),
        QStringLiteral("at %1,%2 size %3x%4").arg(dialog.x()).arg(dialog.y()).arg(dialog.width()).arg(dialog.height()),
        QStringLiteral("focus ") + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none"),
        dialog.Memo1->toPlainText()};
    // Direct children only, which leaves out the inner widgets of Memo1. Geometry, font and colour
    // would show a change left over from an earlier showing, such as a link still in its hover
    // look.
    for (const QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* label = qobject_cast<const QLabel*>(control);
        const QRect g = control->geometry();
        lines.append(QStringLiteral("%1 %2,%3 %4x%5 %6 %7 %8")
                         .arg(control->objectName())
                         .arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height())
                         .arg(label ? label->text() : QString())
                         .arg(control->font().toString())
                         .arg(control->palette().color(QPalette::WindowText).name()));
    }
    return lines;
}

// Answers the about dialog each time the main window shows it: takes a
// snapshot, then closes it with `close`.
class DialogAnswerer {
public:
    // The dialog is held by reference and has to outlive this object. The connection ends with
    // timer_, so no tick comes after destruction.
    DialogAnswerer(TOAutorzeFrm& dialog, std::function<void()> close)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, &dialog, close] {
            // Ticks pass without effect until the dialog is the active modal window and a widget
            // has the focus, which the snapshot records. Once closed, the dialog is no longer the
            // modal one, so each showing gives one snapshot.
            if (QApplication::activeModalWidget() != &dialog || QApplication::focusWidget() == nullptr)
                return;
            snapshots.append(Snapshot(dialog));
            close();
        });
        // The modal loop delivers timer events too, so this runs while the test itself waits
        // inside the button's click.
        timer_.start(10);
    }

    QList<QStringList> snapshots;

private:
    QTimer timer_;
};

TEST(AboutDialog, AboutButtonShowsTheSameDialogModallyEachTime)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    form.show();
    TOAutorzeFrm dialog(&form);
    // The button reaches the dialog through this global pointer. It is cleared again below, before
    // the local dialog is destroyed.
    OAutorzeFrm = &dialog;
    std::function<void()> close;
    // The lambda refers to `close` instead of copying it, so a later assignment changes how the
    // next showing ends. It is empty here and set before the first click starts a modal loop.
    DialogAnswerer answerer(dialog, [&] { close(); });
    // Should the dialog never show, this ends the modal loop anyway.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });

    close = [&] { dialog.BitBtn1->click(); };
    guard.start(5000);
    form.OAutorze->click();
    close = [&] { dialog.close(); };
    // Starting a running timer restarts it, so the second showing gets the full 5 seconds as well.
    guard.start(5000);
    form.OAutorze->click();
    OAutorzeFrm = nullptr;

    // ASSERT, because the lines below index both snapshots.
    ASSERT_EQ(answerer.snapshots.size(), 2);
    // The first showing ended with OK, so equal snapshots mean that this left no trace in the
    // second.
    EXPECT_EQ(answerer.snapshots[0], answerer.snapshots[1]);
    EXPECT_EQ(answerer.snapshots[0][1], "at 184,363 size 421x154");
    EXPECT_EQ(answerer.snapshots[0][2], "focus BitBtn1");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(sandbox.errorBoxes.texts.isEmpty());
    EXPECT_TRUE(form.isVisible());
}

} // namespace

#include "about_dialog_test.moc"
