/*
 * Checks the main window's geometry and behaviour. It covers the starting and smallest size taken
 * from a template in dialog units, how the list and its path column take the room a resize adds,
 * the pane's placement in its own font's units, and the home-page link and its place in the tab
 * order. It also covers the glass margins around the pane, and closing on a request or on a
 * shutdown signal. Expected sizes are computed with DialogUnits from the fonts the widgets use, so
 * they follow the platform's font metrics rather than fixed pixel values.
 */
#include "tests/ui/ExpectedColumns.h"
#include "tests/ui/UiTestFixture.h"

#include "app/ConsoleCtrlHandler.h"
#include "ui/CControlDlg.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/CQuilletDlg.h"
#include "ui/DialogUnits.h"
#include "ui/GlassMargins.h"
#include "ui/HomePage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <csignal>

namespace {

class CQuilletDlgTest : public UiTestFixture {};

TEST_F(CQuilletDlgTest, shouldOpenAtTheTemplatesSizeWhichIsAlsoItsSmallest)
{
    ShowWindow();
    // The template is 450 by 223 dialog units in a 9-point font. The window opens at that pixel
    // size, cannot shrink below it, and can still grow wider.
    const DialogUnits units(DialogUnits::TemplateFont(QStringLiteral("MS UI Gothic"), 9));
    const QSize templateSize(units.ToPixelsX(450), units.ToPixelsY(223));

    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Quillet"));
    EXPECT_EQ(Window().size(), templateSize);
    EXPECT_EQ(Window().minimumSize(), templateSize);
    EXPECT_GT(Window().maximumWidth(), templateSize.width());
    EXPECT_TRUE(Window().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Window().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(Window().windowIcon().isNull());
}

TEST_F(CQuilletDlgTest, shouldGiveTheListAndItsPathColumnTheRoomTheWindowGains)
{
    ShowWindow();
    const QRect listBefore = ListControl().geometry();
    const QRect addBefore = Button("addFileButton").geometry();
    const QRect clearBefore = Button("clearLineButton").geometry();
    QHeaderView& header = *ListControl().horizontalHeader();
    // Columns 1 to 3 keep their widths through the resize; only column 0, the path, changes.
    const int otherColumns = header.sectionSize(1) + header.sectionSize(2) + header.sectionSize(3);
    const QSize growth(300, 200);

    // As the window system resizes it: the platform window first, the widgets after it.
    Window().windowHandle()->resize(Window().size() + growth);
    // The platform window resizes asynchronously, so the test waits up to five seconds for the
    // widget size to follow.
    QTRY_COMPARE_WITH_TIMEOUT(Window().size(), Window().minimumSize() + growth, 5000);

    // The list grows by the whole growth in both directions, while the buttons above it stay where
    // they were.
    EXPECT_EQ(ListControl().geometry(), listBefore.adjusted(0, 0, growth.width(), growth.height()));
    EXPECT_EQ(Button("addFileButton").geometry(), addBefore);
    EXPECT_EQ(Button("clearLineButton").geometry(), clearBefore);
    EXPECT_EQ(header.sectionSize(1) + header.sectionSize(2) + header.sectionSize(3), otherColumns);
    // Column 0 fills exactly the viewport width that the other three columns leave.
    EXPECT_EQ(header.sectionSize(0), ListControl().viewport()->width() - otherColumns);
    auto* status = Window().findChild<QLabel*>(QStringLiteral("statusLine"));
    ASSERT_NE(status, nullptr);
    // The status line sits below the pane and stays inside the window.
    EXPECT_GT(status->geometry().top(), Pane().geometry().bottom());
    EXPECT_TRUE(Window().rect().contains(status->geometry()));

    // Back to the smallest size, the path column keeps its own width and the list scrolls.
    Window().windowHandle()->resize(Window().minimumSize());
    QTRY_COMPARE_WITH_TIMEOUT(Window().size(), Window().minimumSize(), 5000);
    EXPECT_EQ(ListControl().geometry(), listBefore);
    // At the smallest size, column 0 returns to its set width instead of shrinking to fit the
    // viewport.
    EXPECT_EQ(header.sectionSize(0), kExpectedColumns[0].width);
}

TEST_F(CQuilletDlgTest, shouldPlaceThePaneAndItsListInThePanesOwnDialogUnits)
{
    ShowWindow();
    CControlDlg& pane = Pane();
    // Units come from the pane's own font, not the window's. Children are offset by the frame
    // width, and the pane's size adds that frame on both sides. For example, 6,24,504,156 units
    // become pixels and then move right and down by the frame width.
    const DialogUnits units(pane.font());
    const int edge = pane.frameWidth();
    ASSERT_GT(edge, 0);

    EXPECT_EQ(pane.pos(), QPoint(units.ToPixelsX(5), units.ToPixelsY(15)));
    EXPECT_EQ(pane.size(), QSize(units.ToPixelsX(515) + 2 * edge, units.ToPixelsY(183) + 2 * edge));
    EXPECT_EQ(ListControl().geometry(), units.ToPixels(6, 24, 504, 156).translated(edge, edge));
    EXPECT_EQ(Button("addFileButton").geometry(), units.ToPixels(6, 6, 50, 14).translated(edge, edge));
    EXPECT_EQ(Button("clearLineButton").geometry(), units.ToPixels(462, 6, 50, 14).translated(edge, edge));
    // The pane's font is its own, smaller than the main window's.
    EXPECT_EQ(pane.font().pointSize(), 8);
    EXPECT_EQ(Window().font().pointSize(), 9);
}

TEST_F(CQuilletDlgTest, shouldKeepEveryControlInsideTheWindow)
{
    ShowWindow();
    const QRect client = Window().rect();
    const QRect pane = Pane().geometry();
    // On failure the pane's right and bottom edges are printed to show how far it overflows.
    EXPECT_TRUE(client.contains(pane)) << pane.right() << " " << pane.bottom();
    const QRect paneInside = Pane().contentsRect();
    for (const char* name : {"addFileButton", "recalculateButton", "copyLineButton", "clearLineButton"})
        EXPECT_TRUE(paneInside.contains(Button(name).geometry())) << name;
    EXPECT_TRUE(paneInside.contains(ListControl().geometry()));
    // The list is wide enough to show the path, modified time and checksum columns whole.
    EXPECT_GE(ListControl().viewport()->width(),
              kExpectedColumns[0].width + kExpectedColumns[1].width + kExpectedColumns[2].width);
    auto* link = Window().findChild<QLabel*>(QStringLiteral("homePageLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(client.contains(link->geometry()));
    // The link must not overlap the pane.
    EXPECT_FALSE(link->geometry().intersects(pane));
}

// Records added before the window is shown are not yet in the model; showing the window fills the
// rows.
TEST_F(CQuilletDlgTest, shouldFillThePanesRowsOnlyWhenTheWindowIsShown)
{
    const QString a = MakeFile(QStringLiteral("a.txt"), "alpha");
    AddToList({a});
    EXPECT_EQ(ListControl().model()->rowCount(), 0);

    ShowWindow();

    EXPECT_EQ(RowPaths(), QStringList({a}));
}

TEST_F(CQuilletDlgTest, shouldOpenTheHomePageFromTheLink)
{
    ShowWindow();
    std::vector<QUrl> opened;
    // The opener is replaced by a lambda that records the URL, so the click opens nothing. It is
    // cleared right after the click, because the lambda captures a local vector.
    HomePage::SetOpenerForTesting([&opened](const QUrl& url) { opened.push_back(url); });
    auto* link = Window().findChild<QLabel*>(QStringLiteral("homePageLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains(QStringLiteral("Powered By Farrowlight")));
    const DialogUnits units(Window().font());
    // The template puts the link at 366,0 with a size of 83 by 12 units in the window's font. The
    // label keeps that right edge and top, and it is at least as wide as both the template and its
    // own text.
    const QRect templateRect = units.ToPixels(366, 0, 83, 12);
    EXPECT_EQ(link->geometry().right(), templateRect.right());
    EXPECT_EQ(link->geometry().top(), templateRect.top());
    EXPECT_GE(link->width(), std::max(templateRect.width(), link->sizeHint().width()));

    // The click point lies at the advance of "Pow", so it lands on the link text rather than on
    // the label's empty part.
    const QPoint onText(QFontMetrics(link->font()).horizontalAdvance(QStringLiteral("Pow")), link->height() / 2);
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, onText);
    HomePage::SetOpenerForTesting({});

    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], HomePage::Url());
}

TEST_F(CQuilletDlgTest, shouldPutTheLinkFirstInTheTabOrder)
{
    ShowWindow();
    // The window has to be active before key clicks can move the focus.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    auto* link = Window().findChild<QLabel*>(QStringLiteral("homePageLink"));
    ASSERT_NE(link, nullptr);
    Button("addFileButton").setFocus();

    // Shift+Tab from the first button lands on the link, so the link comes first in the tab order.
    QTest::keyClick(&Button("addFileButton"), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), link);
    // Like any link control, the label first walks Tab through its own link, then lets it go on.
    for (int i = 0; i < 2 && QApplication::focusWidget() == link; ++i)
        QTest::keyClick(link, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &Button("addFileButton"));
}

TEST_F(CQuilletDlgTest, shouldMeasureThePanesMarginsOnTheShownWindow)
{
    ShowWindow();
    const QRect pane = Pane().geometry();
    // Both rectangles are given in global coordinates. Each margin is the gap between the pane and
    // that side of the window; for example, a pane at x 10 and 600 wide in a window 640 wide gives
    // left 10 and right 30.
    const GlassMargins margins = ComputeGlassMargins(QRect(Window().mapToGlobal(QPoint(0, 0)), Window().size()),
                                                     QRect(Pane().mapToGlobal(QPoint(0, 0)), Pane().size()));

    EXPECT_EQ(margins.cxLeftWidth, pane.left());
    EXPECT_EQ(margins.cyTopHeight, pane.top());
    EXPECT_EQ(margins.cxRightWidth, Window().width() - pane.left() - pane.width());
    EXPECT_EQ(margins.cyBottomHeight, Window().height() - pane.top() - pane.height());
}

TEST_F(CQuilletDlgTest, shouldCloseOnARequestOnlyOnceTheEventLoopTakesItUp)
{
    ShowWindow();

    // RequestClose only queues the close: the window stays visible until processEvents runs, and
    // then it is hidden with the result Rejected.
    Window().RequestClose();
    EXPECT_TRUE(Window().isVisible());
    QCoreApplication::processEvents();

    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(Window().result(), QDialog::Rejected);
}

TEST_F(CQuilletDlgTest, shouldEndTheModalRunOnTheShutDownSignalsRequest)
{
    // With this handler, a console signal calls RequestClose. The SIGTERM call is queued so that
    // it runs inside exec's modal loop, which then ends with Rejected. The handler is cleared
    // afterwards because it captures this fixture.
    SetCloseRequestHandler([this] { Window().RequestClose(); });
    // The request comes while the window runs modally, as the signal's notifier would deliver it.
    QMetaObject::invokeMethod(
        &Window(), [] { ConsoleCtrlHandler(SIGTERM); }, Qt::QueuedConnection);

    EXPECT_EQ(Window().exec(), QDialog::Rejected);
    SetCloseRequestHandler({});
}

}  // namespace
