/*
 * Checks that the application icon loads with exactly the square sizes 16, 24, 32, 48 and 256. At
 * each size the image must have a centre that is not fully transparent and a fully transparent
 * bottom-left corner.
 */
#include "ui/AppIcon.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(AppIcon, shouldProvideTheIconAtEverySizeOfTheSet)
{
    const QIcon icon = LoadAppIcon();
    ASSERT_FALSE(icon.isNull());
    QList<QSize> sizes = icon.availableSizes();
    // The sizes are sorted by width before the comparison, so the test does not depend on the
    // order availableSizes returns.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}}));
    for (const QSize& size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), size);
        // The picture fills its middle and leaves its corners clear.
        EXPECT_GT(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 0) << size.width();
        EXPECT_EQ(qAlpha(image.pixel(0, size.height() - 1)), 0) << size.width();
    }
}

}  // namespace
