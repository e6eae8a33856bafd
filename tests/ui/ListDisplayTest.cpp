#include "tests/support/TestFiles.h"
#include "tests/ui/UiTestFixture.h"

#include "messages/RecordStateText.h"
#include "store/ChecksumList.h"

#include "platform/FileSystemPath.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/ChecksumTableModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace {

class ListDisplayTest : public UiTestFixture {
protected:
    // Rests the pointer on the row's path cell, as the window system moves it, and returns the
    // tooltip that shows.
    QString ToolTipOfRow(int row)
    {
        CMD5MFCListCtrl& list = ListControl();
        const QRect cell = list.visualRect(list.model()->index(row, ChecksumTableModel::PathColumn));
        const QPoint at = list.viewport()->mapTo(&Window(), cell.center());
        QTest::mouseMove(Window().windowHandle(), at - QPoint(1, 0));
        QTest::mouseMove(Window().windowHandle(), at);
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    }
};

TEST_F(ListDisplayTest, shouldShowTheWholePathInATooltip)
{
    const QString name = QString(80, u'長') + QStringLiteral(".txt");
    const QString path = MakeFile(name, "a");
    AddToList({path});
    ShowWindow();

    // The whole path, then what the last read found.
    const QString tip = ToolTipOfRow(0);
    EXPECT_EQ(tip, path + QStringLiteral("\n\n") + RecordStateToolTip(List().GetAt(0)));
    EXPECT_EQ(ListControl().textElideMode(), Qt::ElideMiddle);
}

TEST_F(ListDisplayTest, shouldExplainTheEscapesAndGiveTheBytesOfANameThatIsNotUtf8)
{
    const QByteArray bytes = QFile::encodeName(m_dir.path()) + "/\x83\x65\x83X.txt";
    WriteFile(DecodeFileName(bytes), "a");
    AddToList({DecodeFileName(bytes)});
    ShowWindow();

    const QString tip = ToolTipOfRow(0);

    EXPECT_TRUE(
        tip.startsWith(QString::fromUtf8(QFile::encodeName(m_dir.path())) + QStringLiteral("/\\x83e\\x83X.txt\n")))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("\\xNN"))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QStringLiteral("83 65 83 58 2e 74 78 74\n\n") + RecordStateToolTip(List().GetAt(0))))
        << tip.toStdString();
}

struct PaletteCase {
    const char* name;
    QColor base;
    QColor text;
    QColor link;
};

// The runs of pixels of exactly the colour on the lowest line of the rectangle that has any.
int RunsOnLowestLine(const QImage& image, const QRect& rect, const QColor& colour)
{
    for (int y = rect.bottom(); y >= rect.top(); --y) {
        int runs = 0;
        bool inRun = false;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const bool hit = image.pixelColor(x, y).rgb() == colour.rgb();
            runs += hit && !inRun ? 1 : 0;
            inRun = hit;
        }
        if (runs > 0)
            return runs;
    }
    return 0;
}

TEST_F(ListDisplayTest, shouldSetEachEscapedByteApartInThePalettesLinkColour)
{
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // "\x83e\x83\x84X.txt": three bytes, two of them side by side.
    const QString raw = DecodeFileName(folder + "/\x83\x65\x83\x84X.txt");
    WriteFile(raw, "a");
    // The same characters, typed: nothing in them is a byte.
    const QString typed = MakeFile(QStringLiteral("\\x83e\\x83\\x84X.txt"), "a");
    // A path cut in the middle, whose name is still shown.
    const QString deep = MakeDirectory(QString(200, u'd'));
    const QString cut = DecodeFileName(QFile::encodeName(deep) + "/\x83\x65.txt");
    WriteFile(cut, "a");
    AddToList({raw, typed, cut});
    ShowWindow();
    CMD5MFCListCtrl& list = ListControl();
    list.clearSelection();
    // The cell in the grabbed image's pixels.
    const auto cell = [&list](int row) {
        const QRect rect = list.visualRect(list.model()->index(row, ChecksumTableModel::PathColumn));
        const qreal ratio = list.devicePixelRatioF();
        return QRect((QPointF(rect.topLeft()) * ratio).toPoint(), (QSizeF(rect.size()) * ratio).toSize());
    };

    const PaletteCase cases[] = {
        {"light", Qt::white, Qt::black, QColor(255, 0, 0)},
        {"dark", QColor(20, 20, 20), QColor(230, 230, 230), QColor(0, 255, 255)},
    };
    for (const PaletteCase& c : cases) {
        QPalette palette = list.palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Base, c.base);
            palette.setColor(group, QPalette::Text, c.text);
            palette.setColor(group, QPalette::Link, c.link);
        }
        list.setPalette(palette);
        const QImage image = list.viewport()->grab().toImage();

        EXPECT_EQ(RunsOnLowestLine(image, cell(0), c.link), 3) << c.name;
        EXPECT_EQ(RunsOnLowestLine(image, cell(1), c.link), 0) << c.name;
        EXPECT_EQ(RunsOnLowestLine(image, cell(2), c.link), 1) << c.name;
    }
    // The text itself is kept as it is.
    EXPECT_EQ(RowPaths().value(0), DisplayFileName(raw));
}

TEST_F(ListDisplayTest, shouldShowAHorizontalScrollBarOnlyWhenThereAreRows)
{
    ShowWindow();
    EXPECT_FALSE(ListControl().horizontalScrollBar()->isVisible());

    MakeThreeFiles();
    AddToList({m_a});
    Pane().RebuildListView();
    QCoreApplication::processEvents();

    const int columns = ListControl().horizontalHeader()->length();
    EXPECT_EQ(ListControl().horizontalScrollBar()->isVisible(), columns > ListControl().viewport()->width());
}

}  // namespace
