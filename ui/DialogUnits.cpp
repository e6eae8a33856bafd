#include "ui/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>

namespace {

// Rounds to the nearest pixel, halves away from zero, as the template layout has always done.
int ScaleRounded(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
    : m_baseX(QFontMetrics(font).averageCharWidth()), m_baseY(QFontMetrics(font).height())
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
    // Proportional faces first: the template fonts are proportional, and a fixed-pitch face would
    // widen every Latin label.
    static const char* const kJapaneseFamilies[] = {
        "IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Noto Sans JP", "VL PGothic", "TakaoPGothic",
    };
    for (const char* candidate : kJapaneseFamilies) {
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
