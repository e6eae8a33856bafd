// The list header's sort mark as it is painted: what the header asks the style to draw for each
// column after real clicks, and which way the triangle the style draws for it points.

#include "tests/ui/UiTestFixture.h"

#include "ui/CMD5MFCListCtrl.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QTest>

#include <map>
#include <optional>

namespace {

enum class Direction { Up, Down };

// Which way a triangle drawn in the image points: its widest inked row is at its base.
std::optional<Direction> TrianglePointing(const QImage& image)
{
    int firstRow = -1;
    int lastRow = -1;
    int firstWidth = 0;
    int lastWidth = 0;
    for (int y = 0; y < image.height(); ++y) {
        int width = 0;
        for (int x = 0; x < image.width(); ++x)
            width += qAlpha(image.pixel(x, y)) >= 128 ? 1 : 0;
        if (width == 0)
            continue;
        if (firstRow < 0) {
            firstRow = y;
            firstWidth = width;
        }
        lastRow = y;
        lastWidth = width;
    }
    if (firstRow < 0 || firstRow == lastRow || firstWidth == lastWidth)
        return std::nullopt;
    return firstWidth < lastWidth ? Direction::Up : Direction::Down;
}

// The style of the header under test: records the sort mark of every section it paints, and draws
// each sort arrow once more into an image of its own to see which way it points.
class RecordingStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option); element == CE_Header && header)
            m_marks[header->section] = header->sortIndicator;
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (element != PE_IndicatorHeaderArrow || header == nullptr || option->rect.isEmpty())
            return;
        QStyleOptionHeader alone = *header;
        alone.rect = QRect(QPoint(0, 0), option->rect.size());
        QImage image(alone.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter arrowPainter(&image);
        QProxyStyle::drawPrimitive(element, &alone, &arrowPainter, widget);
        arrowPainter.end();
        m_arrows[header->section] = TrianglePointing(image);
    }

    void Clear()
    {
        m_marks.clear();
        m_arrows.clear();
    }

    mutable std::map<int, QStyleOptionHeader::SortIndicator> m_marks;
    mutable std::map<int, std::optional<Direction>> m_arrows;
};

class ListHeaderViewTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        ShowWindow();
        Header().setStyle(&m_style);
    }

    void TearDown() override
    {
        Header().setStyle(nullptr);
        UiTestFixture::TearDown();
    }

    QHeaderView& Header() { return *ListControl().horizontalHeader(); }

    void ClickColumn(int column)
    {
        QHeaderView& header = Header();
        const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                            header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }

    // Paints the header at once; the style records what it is asked to draw.
    void Paint()
    {
        m_style.Clear();
        Header().viewport()->repaint();
    }

    RecordingStyle m_style;
};

TEST_F(ListHeaderViewTest, shouldPaintNoSortMarkBeforeTheFirstClick)
{
    Paint();

    ASSERT_EQ(m_style.m_marks.size(), 4U);
    for (const auto& [column, mark] : m_style.m_marks)
        EXPECT_EQ(mark, QStyleOptionHeader::None) << column;
    EXPECT_TRUE(m_style.m_arrows.empty());
}

TEST_F(ListHeaderViewTest, shouldPaintAscendingAsTheUpwardTriangleFromTheFirstClickOn)
{
    // The third click on the same column goes back to the list's own order, without a mark.
    struct Step {
        int column;
        QStyleOptionHeader::SortIndicator mark;
        std::optional<Direction> arrow;
    };
    const Step steps[] = {
        {2, QStyleOptionHeader::SortUp, Direction::Up},     {2, QStyleOptionHeader::SortDown, Direction::Down},
        {2, QStyleOptionHeader::None, std::nullopt},        {0, QStyleOptionHeader::SortUp, Direction::Up},
        {0, QStyleOptionHeader::SortDown, Direction::Down}, {3, QStyleOptionHeader::SortUp, Direction::Up}};
    for (const Step& step : steps) {
        ClickColumn(step.column);
        Paint();

        ASSERT_EQ(m_style.m_marks.size(), 4U);
        for (const auto& [column, mark] : m_style.m_marks)
            EXPECT_EQ(mark, column == step.column ? step.mark : QStyleOptionHeader::None) << column;
        if (!step.arrow) {
            EXPECT_TRUE(m_style.m_arrows.empty()) << step.column;
            continue;
        }
        ASSERT_EQ(m_style.m_arrows.size(), 1U);
        EXPECT_EQ(m_style.m_arrows.begin()->first, step.column);
        EXPECT_EQ(m_style.m_arrows.begin()->second, *step.arrow) << step.column;
    }
}

}  // namespace
