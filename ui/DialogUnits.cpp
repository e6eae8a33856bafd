#include "ui/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>
#include <span>

namespace {

// Rounds to the nearest pixel, halves away from zero, as the template layout has always done.
int ScaleRounded(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

// The width unit is the rounded average advance of the 52 Latin letters, the measure dialog
// templates were laid out with; a face's own average character width can be far smaller for
// Japanese faces and would shrink the list below its columns' widths.
int AverageLetterWidth(const QFontMetrics& metrics)
{
    const int total = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (total / 26 + 1) / 2;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
    : m_baseX(AverageLetterWidth(QFontMetrics(font))), m_baseY(QFontMetrics(font).height())
{
}

int DialogUnits::ToPixelsX(int dialogUnits) const
{
    return ScaleRounded(dialogUnits, m_baseX, 4);
}

int DialogUnits::ToPixelsY(int dialogUnits) const
{
    return ScaleRounded(dialogUnits, m_baseY, 8);
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const
{
    return {ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height)};
}

QFont DialogUnits::TemplateFont(const QString& family, int pointSize)
{
    if (QFontDatabase::hasFamily(family))
        return QFont(family, pointSize);
    // Noto Sans CJK JP comes first for both: at the templates' 8 and 9 points it keeps the list's
    // full stops, commas and underscores apart ("hello.txt", not "hello,txt"), and its Latin letters
    // are narrow enough that the pane, laid out in its own units, still fits inside the main window.
    // Among the others, the main window's face stands in for the proportional "MS UI Gothic"; the
    // pane's shell dialog face is narrower in its Latin letters, which a face with half-width Latin
    // letters matches.
    static const char* const kProportional[] = {
        "Noto Sans CJK JP", "IPAPGothic", "IPAGothic", "Noto Sans JP", "VL PGothic", "TakaoPGothic",
    };
    static const char* const kHalfWidthLatin[] = {
        "Noto Sans CJK JP", "IPAGothic", "TakaoGothic", "VL Gothic", "IPAPGothic", "Noto Sans JP",
    };
    const bool shellDialogFace = family.compare(QStringLiteral("MS Shell Dlg"), Qt::CaseInsensitive) == 0;
    for (const char* candidate : shellDialogFace ? std::span<const char* const>(kHalfWidthLatin)
                                                 : std::span<const char* const>(kProportional)) {
        const QString name = QString::fromLatin1(candidate);
        if (QFontDatabase::hasFamily(name))
            return QFont(name, pointSize);
    }
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty())
        return QFont(japanese.first(), pointSize);
    QFont font = QGuiApplication::font();
    font.setPointSize(pointSize);
    return font;
}
