#include "stand_in_fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

#include <numeric>

// Windows has none of them, and may lack some of the design's faces (Wine
// lacks them all): the program carries them (ui/CMakeLists.txt).
void EnsureStandInFonts()
{
    static const bool added = [] {
        for (QDirIterator fonts(QStringLiteral(":/fonts"), QDir::Files, QDirIterator::Subdirectories); fonts.hasNext();)
            QFontDatabase::addApplicationFont(fonts.next());
        return true;
    }();
    static_cast<void>(added);
}

// Windows lays text out with each letter's advance rounded to whole pixels
// by the font's hinting. The captions were laid out for the design's faces
// as Windows draws them; the stand-ins, their twins in design widths, come
// out up to a twentieth wider so rounded at these small sizes (a caption of
// 9-pixel letters loses its last one). Spacing a stand-in's letters by the
// ratio of its design widths to its rounded ones gives back the widths the
// captions were laid out for, as on Linux, where text keeps design widths.
void SpaceStandInAsDesigned(QFont& font, const QString& face)
{
    if (QFontDatabase::hasFamily(face))
        return;
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(
        QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ ąćęłńóśźż"));
    const auto width = [&](QRawFont::LayoutFlags flags) {
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, flags);
        return std::accumulate(advances.begin(), advances.end(), 0.0,
                               [](double sum, const QPointF& advance) { return sum + advance.x(); });
    };
    const double designed = width(QRawFont::UseDesignMetrics);
    const double drawn = width(QRawFont::SeparateAdvances);
    if (designed > 0 && drawn > designed)
        font.setLetterSpacing(QFont::PercentageSpacing, 100 * designed / drawn);
}
