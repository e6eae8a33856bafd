#include "tests/support/TestFiles.h"
#include "tests/ui/UiTestFixture.h"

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

    EXPECT_EQ(ToolTipOfRow(0), path);
    EXPECT_EQ(ListControl().textElideMode(), Qt::ElideMiddle);
}

TEST_F(ListDisplayTest, shouldExplainTheEscapesAndGiveTheBytesOfANameThatIsNotUtf8)
{
    const QByteArray bytes = QFile::encodeName(m_dir.path()) + "/\x83\x65\x83X.txt";
    WriteFile(DecodeFileName(bytes), "a");
    AddToList({DecodeFileName(bytes)});
    ShowWindow();

    const QString tip = ToolTipOfRow(0);

    EXPECT_TRUE(tip.startsWith(QString::fromUtf8(QFile::encodeName(m_dir.path())) + QStringLiteral("/\\x83e\\x83X.txt\n")))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("\\xNN"))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QStringLiteral("83 65 83 58 2e 74 78 74"))) << tip.toStdString();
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
