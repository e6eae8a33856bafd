// The list's text at the size the pane's template gives it: the marks that tell file names apart
// (the full stop before an extension, the comma, the underscore) must each be drawn clearly and
// where they belong, or "hello.txt" reads "hello,txt".

#include "tests/ui/UiTestFixture.h"

#include "ui/CMD5MFCListCtrl.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>

namespace {

// How a text drawn black on white in the font inks each row, keyed by the row's distance from the
// baseline (negative above it): the sum of its pixels' darkness, and its darkest pixel.
struct RowInk {
    int sum = 0;
    int darkest = 0;
};
using InkProfile = std::map<int, RowInk>;

InkProfile Ink(const QFont& font, const QString& text)
{
    constexpr int kBaseline = 40;
    QImage image(80, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(8, kBaseline, text);
    painter.end();

    InkProfile profile;
    for (int y = 0; y < image.height(); ++y) {
        RowInk row;
        for (int x = 0; x < image.width(); ++x) {
            const int darkness = 255 - qGray(image.pixel(x, y));
            row.sum += darkness;
            row.darkest = std::max(row.darkest, darkness);
        }
        if (row.sum > 0)
            profile[y - kBaseline] = row;
    }
    return profile;
}

// The lowest row that the text inks solidly (a pixel more than half dark).
int SolidBottom(const InkProfile& profile)
{
    int bottom = -1000;
    for (const auto& [row, ink] : profile) {
        if (ink.darkest > 127)
            bottom = row;
    }
    return bottom;
}

// The share of the text's ink that lies below the given row, in percent.
int PercentBelow(const InkProfile& profile, int row)
{
    int below = 0;
    int total = 0;
    for (const auto& [y, ink] : profile) {
        total += ink.sum;
        below += y > row ? ink.sum : 0;
    }
    return total > 0 ? below * 100 / total : 0;
}

class ListFontTest : public UiTestFixture {};

TEST_F(ListFontTest, shouldDrawFullStopCommaAndUnderscoreApartInTheListsFont)
{
    const QFont font = ListControl().font();
    ASSERT_EQ(font.pointSize(), 8);
    const int lettersBottom = SolidBottom(Ink(font, QStringLiteral("o")));
    const InkProfile fullStop = Ink(font, QStringLiteral("."));
    const InkProfile comma = Ink(font, QStringLiteral(","));
    const InkProfile underscore = Ink(font, QStringLiteral("_"));
    ASSERT_FALSE(fullStop.empty());
    ASSERT_FALSE(comma.empty());

    // The full stop sits on the letters' baseline; the comma's tail reaches below it.
    EXPECT_LE(PercentBelow(fullStop, lettersBottom), 10);
    EXPECT_GE(PercentBelow(comma, lettersBottom), 25);
    // The underscore is a solid line below the letters, not a faint one.
    EXPECT_GT(SolidBottom(underscore), lettersBottom);
}

}  // namespace
