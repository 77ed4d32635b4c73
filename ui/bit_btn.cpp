/*
 * Sets up a button from its kind: the glyph first, then the reaction to a click.
 */
#include "bit_btn.h"

#include "ui/resource_picture.h"

#include <QDialog>

namespace {

QString GlyphOf(BitBtn::Kind kind)
{
    switch (kind) {
    case BitBtn::Kind::Close:
        return QStringLiteral(":/glyph-close.png");
    case BitBtn::Kind::Abort:
        return QStringLiteral(":/glyph-abort.png");
    case BitBtn::Kind::Ok:
        return QStringLiteral(":/glyph-ok.png");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace

BitBtn::BitBtn(Kind kind, const QString& caption, QWidget* parent)
    : QPushButton(ResourceIcon(GlyphOf(kind)), caption, parent)
{
    setIconSize({16, 16});
    switch (kind) {
    case Kind::Close:
        // The window is looked up at the click, so later reparenting is respected.
        connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
        break;
    case Kind::Ok:
        setDefault(true);
        connect(this, &QPushButton::clicked, this, [this] {
            // In a window that is not a QDialog, this handler does nothing.
            if (auto* dialog = qobject_cast<QDialog*>(window()))
                dialog->accept();
        });
        break;
    case Kind::Abort:
        break;
    }
}
