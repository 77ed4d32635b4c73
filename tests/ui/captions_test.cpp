// Every caption of the windows fits its control in the font it resolves to:
// the design's face where it is installed, else the free one the program puts
// in its place. Needs no Qt Test, so that it also runs in the Windows
// program's own Qt, under Wine.
#include "look.h"
#include "support/row_names.h"
#include "ui/oautorze.h"
#include "ui_support.h"
#include "zone.h"

#include <QFontInfo>
#include <QStyleOptionGroupBox>

#include <gtest/gtest.h>

using testing_support::CaptionOf;
using testing_support::FormSandbox;

namespace {

// Every caption's text, and the face the design gives it.
struct CaptionCase {
    const char* name;
    const char* face;
};

class Captions : public testing::TestWithParam<CaptionCase> {};

TEST_P(Captions, FitTheirControlsInTheFontResolved)
{
    FormSandbox sandbox;
    TForm1& form = sandbox.Create();
    TOAutorzeFrm about;
    about.show();
    auto* control = form.findChild<QWidget*>(GetParam().name);
    if (!control)
        control = about.findChild<QWidget*>(GetParam().name);
    ASSERT_NE(control, nullptr);

    // The design's face where it is installed, else the free one mapped to it.
    const QString face = QString::fromUtf8(GetParam().face);
    const QString resolved = QFontInfo(control->font()).family();
    EXPECT_TRUE(resolved == face || resolved == SubstituteFace(face)) << resolved.toStdString();

    // A zone's title from where the style puts it; a button's caption with
    // its glyph or indicator and margins; a combo box's longest item with
    // its arrow.
    const int text = QFontMetrics(control->font()).horizontalAdvance(CaptionOf(control).remove('&'));
    if (auto* zone = qobject_cast<const Zone*>(control)) {
        const QStyleOptionGroupBox option = zone->StyleOption();
        const QRect title = zone->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, zone);
        EXPECT_LE(title.x() + text, zone->width()) << zone->Title().toStdString();
    } else {
        EXPECT_LE(control->sizeHint().width(), control->width()) << CaptionOf(control).toStdString();
        EXPECT_LE(text, control->width());
    }
}

INSTANTIATE_TEST_SUITE_P(Look, Captions, testing::Values(
    CaptionCase{"Podglad", "Verdana"},
    CaptionCase{"PodgladChkBox", "Arial"},
    CaptionCase{"Tapety", "Verdana"},
    CaptionCase{"LabelSc", "Arial Black"},
    CaptionCase{"Label3", "Arial"},
    CaptionCase{"Zamknij", "MS Sans Serif"},
    CaptionCase{"Konfiguracja", "MS Sans Serif"},
    CaptionCase{"Label1", "MS Serif"},
    CaptionCase{"Label2", "MS Serif"},
    CaptionCase{"Label4", "MS Serif"},
    CaptionCase{"Zmiana2a", "Arial"},
    CaptionCase{"Zmiana1a", "Arial"},
    CaptionCase{"Zmiana2b", "Arial"},
    CaptionCase{"Zmiana1b", "Arial"},
    CaptionCase{"OAutorze", "MS Sans Serif"},
    CaptionCase{"WyrownanieCombo", "Arial"},
    CaptionCase{"BitBtn1", "MS Sans Serif"},
    CaptionCase{"BitBtn2", "Arial"}
), testing_support::RowName());

} // namespace
