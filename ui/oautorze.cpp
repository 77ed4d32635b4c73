/*
 * Builds the about dialog and reacts to its two links. The constructor sets up only the window
 * itself: title, icon, fixed size, place, font and colours. The first setVisible(true) creates the
 * controls and then connects the links, and later showings reuse them. Pointer movement and
 * leaving switch a link between its two looks, and a click hands its address to the desktop to
 * open.
 */
#include "ui/oautorze.h"

#include "about_addresses.h"
#include "bevel.h"
#include "bit_btn.h"
#include "link_label.h"
#include "look.h"
#include "memo.h"
#include "on_screen.h"
#include "ui/resource_picture.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QUrl>

TOAutorzeFrm* OAutorzeFrm = nullptr;

namespace {

// The controls sit at fixed pixels laid out for this size: the text box (141 + 273) and the OK
// button (355 + 59) both end at x = 414, 7 pixels short of the right edge.
constexpr int kClientWidth = 421;
constexpr int kClientHeight = 154;

// Short lines, so that none wraps; the last ones stay left of the OK button,
// which lies over the box's lower right corner.
const char kDescription[] =
    "Morvelant 1.0 - program darmowy (freeware)\n"
    "Autor: zespol Morvelant\n"
    "Program automatycznie zmienia tapete.\n"
    "Tapeta jest wybierana wedlug ulozonej\n"
    "przez Ciebie listy albo losowo.\n"
    "Autor nie odpowiada za zadne szkody\n"
    "wyrzadzone przez program.\n"
    "Zauwazone bledy prosze\n"
    "zglaszac autorowi\n"
    "na podany adres e-mail.";

const char kDateline[] = "Kraków, 12 marca 2003";

const QColor kLinkColor(167, 174, 201);

// Each call states the whole look, so repeating it on every mouse movement changes nothing
// further.
void ShowLinkLook(QLabel* label, bool hover)
{
    label->setFont(UiFont("Arial", 11, true, hover));
    SetTextColor(label, hover ? colors::kWhite : kLinkColor);
}

// What cannot be opened (no browser, no mail program, a malformed address)
// is not reported.
void Open(const QString& target)
{
    QDesktopServices::openUrl(QUrl(target));
}

} // namespace

AboutAddresses ConfiguredAboutAddresses()
{
    return {QString::fromUtf8(about_addresses::kWeb), QString::fromUtf8(about_addresses::kEmail)};
}

TOAutorzeFrm::TOAutorzeFrm(QWidget* parent, AboutAddresses addresses)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      addresses_(std::move(addresses))
{
    setWindowTitle(QStringLiteral("O programie"));
    setWindowIcon(ResourceIcon(QStringLiteral(":/icon.png")));
    setFixedSize(kClientWidth, kClientHeight);
    // Placed, so the dialog does not centre itself over the main window.
    PlaceOnScreen(this, {184, 363});
    // Controls without a font of their own, such as Label2, inherit this one.
    setFont(UiFont("MS Sans Serif", 11));
    SetWindowLook(this, colors::kDialog);
}

void TOAutorzeFrm::setVisible(bool visible)
{
    // BitBtn1 doubles as the mark that the controls exist. They are made before the base call,
    // because children added to a window already visible stay hidden until shown themselves;
    // connecting comes second, as it needs Label3 and Label4.
    if (visible && !BitBtn1) {
        CreateControls();
        ConnectHandlers();
    }
    QDialog::setVisible(visible);
}

void TOAutorzeFrm::CreateControls()
{
    Image1 = new QLabel(this);
    Image1->setGeometry(88, 40, 33, 33);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(ResourcePicture(QStringLiteral(":/icon.png"))));

    Image2 = new QLabel(this);
    Image2->move(16, 8);
    Image2->setPixmap(QPixmap::fromImage(ResourcePicture(QStringLiteral(":/logo.jpg"))));
    Image2->resize(Image2->pixmap().size());

    Bevel1 = new TopLineBevel(this);
    Bevel1->setGeometry(8, 88, 129, 9);

    Label2 = new QLabel(QString::fromUtf8(kDateline), this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->move(239, 139);
    // No layout sizes the controls, so the label takes the size of its text here.
    Label2->adjustSize();

    BitBtn1 = new BitBtn(BitBtn::Kind::Ok, QStringLiteral("&OK"), this);
    BitBtn1->setGeometry(355, 104, 59, 25);

    Memo1 = new Memo(this);
    Memo1->setGeometry(141, 4, 273, 134);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(UiFont("MS Sans Serif", 11));
    SetTextColor(Memo1, colors::kWhite);
    SetBackgroundColor(Memo1, colors::kDialog);
    Memo1->document()->setDocumentMargin(2);
    Memo1->setPlainText(QString::fromUtf8(kDescription));
    // Each line of the text is a block with its own alignment, so the centring is merged into all
    // of them once the text is in.
    QTextCursor everything(Memo1->document());
    everything.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    everything.mergeBlockFormat(centred);
    Memo1->setReadOnly(true);
    // Together with read-only, this makes Memo::event swallow plain Tab and Enter, so Tab does not
    // move the focus out of the box.
    Memo1->setTabChangesFocus(false);

    Label3 = new LinkLabel(addresses_.web, this);
    Label3->move(16, 104);
    Label4 = new LinkLabel(addresses_.email, this);
    Label4->move(24, 120);
    // The font comes before adjustSize, which measures the text in it. Both looks share face,
    // height and weight, so the size also fits the underlined one.
    for (LinkLabel* link : {Label3, Label4}) {
        ShowLinkLook(link, false);
        link->adjustSize();
    }

    // The icon lies over the logo, the OK button over the text box's corner.
    Image1->raise();
    BitBtn1->raise();

    const std::pair<QWidget*, const char*> named[]{
        {Image1, "Image1"},   {Image2, "Image2"}, {Bevel1, "Bevel1"}, {Label2, "Label2"},
        {BitBtn1, "BitBtn1"}, {Memo1, "Memo1"},   {Label3, "Label3"}, {Label4, "Label4"},
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QLatin1String(name));

    // The OK button comes first in the tab order and takes the focus when
    // the dialog first opens.
    setTabOrder(BitBtn1, Memo1);
    BitBtn1->setFocus();
}

void TOAutorzeFrm::ConnectHandlers()
{
    connect(Label3, &LinkLabel::MouseMove, this, &TOAutorzeFrm::Label3MouseMove);
    connect(Label3, &LinkLabel::MouseLeave, this, &TOAutorzeFrm::Label3MouseLeave);
    connect(Label3, &LinkLabel::Click, this, &TOAutorzeFrm::Label3Click);
    connect(Label4, &LinkLabel::MouseMove, this, &TOAutorzeFrm::Label4MouseMove);
    connect(Label4, &LinkLabel::MouseLeave, this, &TOAutorzeFrm::Label4MouseLeave);
    connect(Label4, &LinkLabel::Click, this, &TOAutorzeFrm::Label4Click);
}

void TOAutorzeFrm::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Esc closes nothing; the close box still
    // closes the dialog with the result Cancel.
    if (event->matches(QKeySequence::Cancel)) {
        // QDialog's own handler would reject the dialog on this key; other keys still go there.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TOAutorzeFrm::Label3MouseMove()
{
    ShowLinkLook(Label3, true);
}

void TOAutorzeFrm::Label3MouseLeave()
{
    ShowLinkLook(Label3, false);
}

void TOAutorzeFrm::Label4MouseMove()
{
    ShowLinkLook(Label4, true);
}

void TOAutorzeFrm::Label3Click()
{
    // No scheme is added here, unlike for the mail link, so the configured address has to carry
    // its own.
    Open(addresses_.web);
}

void TOAutorzeFrm::Label4MouseLeave()
{
    ShowLinkLook(Label4, false);
}

void TOAutorzeFrm::Label4Click()
{
    Open(QStringLiteral("mailto:") + addresses_.email);
}
