/*
 * Checks DialogUnits, which converts dialog-template units to pixels from a font: four horizontal
 * units are one average letter width, and eight vertical units are one line height. TemplateFont
 * turns a template's family and point size into a font, keeping an installed family and otherwise
 * giving one that can still draw the Japanese labels.
 */
#include "ui/DialogUnits.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(DialogUnits, shouldFallBackToAnInstalledJapaneseFont)
{
    const QString labels = QStringLiteral("ファイル追加再計算１行COPYクリア更新日時計算日時");
    // For each of these families, the returned font must keep the point size and draw every label
    // character.
    for (const char* family : {"MS UI Gothic", "MS Shell Dlg"}) {
        const QFont font = DialogUnits::TemplateFont(QString::fromLatin1(family), 9);
        EXPECT_EQ(font.pointSize(), 9) << family;
        const QFontMetrics metrics(font);
        for (const QChar c : labels)
            EXPECT_TRUE(metrics.inFont(c)) << family << " lacks U+" << std::hex << static_cast<unsigned>(c.unicode());
    }
}

TEST(DialogUnits, shouldKeepATemplateFontThatIsInstalled)
{
    const QFont font = DialogUnits::TemplateFont(QStringLiteral("Noto Sans Mono CJK JP"), 8);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans Mono CJK JP"));
    EXPECT_EQ(font.pointSize(), 8);
}

TEST(DialogUnits, shouldTakeAverageLetterWidthAndLineHeight)
{
    // A monospaced face draws every Latin letter at the same width, so the average is that width.
    const QFont font(QStringLiteral("Noto Sans Mono CJK JP"), 9);
    const QFontMetrics metrics(font);
    const DialogUnits units(font);

    // Four horizontal units are one average letter, eight vertical units one line.
    EXPECT_EQ(units.ToPixelsX(4), metrics.horizontalAdvance(u'x'));
    EXPECT_EQ(units.ToPixelsX(4), metrics.horizontalAdvance(u'W'));
    EXPECT_EQ(units.ToPixelsY(8), metrics.height());
}

TEST(DialogUnits, shouldMakeFourUnitsAcrossOneCharacterAndEightDownOneLine)
{
    const DialogUnits units(DialogUnits::TemplateFont(QStringLiteral("MS UI Gothic"), 9));
    const int width = units.ToPixelsX(4);
    const int height = units.ToPixelsY(8);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // Scaling is linear in whole characters: 112 characters of 4 units each come to exactly 112
    // letter widths, with no rounding drift.
    for (const int characters : {0, 1, 3, 50, 112}) {
        EXPECT_EQ(units.ToPixelsX(4 * characters), characters * width) << characters;
        EXPECT_EQ(units.ToPixelsY(8 * characters), characters * height) << characters;
    }
    // ToPixels takes x, y, width and height in units. Here 4 and 8 place the rectangle one letter
    // and one line in, and 12 by 16 makes it three letters wide and two lines tall.
    EXPECT_EQ(units.ToPixels(4, 8, 12, 16), QRect(width, height, 3 * width, 2 * height));
}

}  // namespace
