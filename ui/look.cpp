#include "look.h"

#include "stand_in_fonts.h"

#include <QWidget>

#include <utility>

namespace {

// Each face with its stand-in among Debian's free fonts (scripts/deps.sh
// installs them; the Windows program carries them): Liberation has the
// metrics of Arial and of Times New Roman, the outline faces nearest the two
// MS bitmap faces; DejaVu Sans keeps Verdana's wide letters; Arial Black has
// no free twin, and Lato Black is as heavy.
const std::pair<const char*, const char*> kSubstitutes[]{
    {"MS Sans Serif", "Liberation Sans"}, {"MS Serif", "Liberation Serif"}, {"Arial", "Liberation Sans"},
    {"Arial Black", "Lato Black"},        {"Verdana", "DejaVu Sans"},
};

constexpr QPalette::ColorGroup kGroups[]{QPalette::Active, QPalette::Inactive, QPalette::Disabled};

} // namespace

QString SubstituteFace(const QString& face)
{
    for (const auto& [designed, substitute] : kSubstitutes) {
        if (face == QLatin1String(designed))
            return QLatin1String(substitute);
    }
    return face;
}

QFont UiFont(const QString& face, int characterHeight, bool bold, bool underline)
{
    EnsureStandInFonts();
    QFont font;
    // The face itself where it is installed, else its stand-in.
    font.setFamilies({face, SubstituteFace(face)});
    font.setPixelSize(characterHeight);
    font.setBold(bold);
    font.setUnderline(underline);
    font.setItalic(false);
    font.setStrikeOut(false);
    SpaceStandInAsDesigned(font, face);
    return font;
}

void SetWindowLook(QWidget* window, const QColor& background)
{
    // Derives the light and dark shades of the button face, black texts on
    // white fields, and the selection colours.
    QPalette palette(colors::kButtonFace, background);
    for (const auto group : kGroups) {
        palette.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        palette.setColor(group, QPalette::HighlightedText, colors::kWhite);
        palette.setColor(group, QPalette::AlternateBase, colors::kButtonFace);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, colors::kBlack);
        palette.setColor(group, QPalette::PlaceholderText, QColor(128, 128, 128));
        palette.setColor(group, QPalette::Link, QColor(0, 0, 255));
        palette.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
    }
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
        palette.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(palette);
}

void SetBackgroundColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // Plain widgets fill with Window, fields with Base, buttons (radio
    // buttons and drop-down lists too) with Button.
    for (const auto group : kGroups) {
        palette.setColor(group, QPalette::Window, color);
        palette.setColor(group, QPalette::Base, color);
        palette.setColor(group, QPalette::Button, color);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
