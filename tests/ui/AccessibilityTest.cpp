/*
 * Checks what assistive technology sees in the main window: the file list's accessible name and
 * table role, and the home-page link's role, name, value, focusability and press action. It also
 * checks that a button reached with Tab gets a visible focus ring. Each test shows the window
 * through the fixture first. It then reads a widget's QAccessibleInterface, or compares two grabs
 * of the same button taken before and after keyboard focus reaches it.
 */
#include "tests/ui/UiTestFixture.h"

#include "ui/CMD5MFCListCtrl.h"
#include "ui/HomePage.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

class AccessibilityTest : public UiTestFixture {
protected:
    // Looks up the accessibility interface Qt gives the widget, and records a nonfatal failure
    // labelled with the widget's object name when there is none.
    QAccessibleInterface& Accessible(QWidget& widget)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
        EXPECT_NE(accessible, nullptr) << widget.objectName().toStdString();
        return *accessible;
    }
    // Finds the link by object name anywhere under the window; the tests rely on the window
    // holding a QLabel of that name.
    QLabel& Link() { return *Window().findChild<QLabel*>(QStringLiteral("homePageLink")); }
};

TEST_F(AccessibilityTest, shouldNameTheListForScreenReaders)
{
    ShowWindow();
    QAccessibleInterface& list = Accessible(ListControl());
    EXPECT_EQ(list.text(QAccessible::Name), QStringLiteral("ファイル一覧"));
    EXPECT_EQ(list.role(), QAccessible::Table);
}

TEST_F(AccessibilityTest, shouldReportTheHomePageLinkAsALinkThatCanBeFollowed)
{
    ShowWindow();
    QAccessibleInterface& link = Accessible(Link());

    EXPECT_EQ(link.role(), QAccessible::Link);
    EXPECT_EQ(link.text(QAccessible::Name), QStringLiteral("Farrowlight のホームページ"));
    EXPECT_EQ(link.text(QAccessible::Value), HomePage::Url().toString());
    // The link must take keyboard focus, or a keyboard user could not reach it.
    EXPECT_TRUE(link.state().focusable);
    // A screen reader's "press" follows the link as a click does.
    std::vector<QUrl> opened;
    // The opener is replaced so the press records the URL instead of opening a browser. It is put
    // back to an empty function before the assertions, so a failing assertion below does not leave
    // the recorder installed.
    HomePage::SetOpenerForTesting([&opened](const QUrl& url) { opened.push_back(url); });
    QAccessibleActionInterface* actions = link.actionInterface();
    ASSERT_NE(actions, nullptr);
    // The press action must be advertised before it is invoked; a press on an unlisted action name
    // would show nothing about what a screen reader can do.
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    HomePage::SetOpenerForTesting({});
    // Exactly one URL: a press that opened the page twice, or not at all, fails here.
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], HomePage::Url());
}

TEST_F(AccessibilityTest, shouldDrawAVisibleFocusRingOnAButtonReachedByTab)
{
    ShowWindow();
    // The window must be active for Tab to move focus between its widgets, so the test waits for
    // activation before grabbing any image.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QPushButton& recalculate = Button("recalculateButton");
    QPushButton& addFile = Button("addFileButton");
    // Focus starts on the button before recalculate, so the first grab shows recalculate without
    // focus and the next Tab lands on it.
    addFile.setFocus(Qt::TabFocusReason);
    const QImage without = recalculate.grab().toImage();

    // The keyboard takes the focus to the button, as a keyboard user does.
    KeyThroughWindow(Window(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &recalculate);
    const QImage with = recalculate.grab().toImage();

    // Pixels are compared position by position, so both grabs must have the same size.
    ASSERT_EQ(with.size(), without.size());
    // A ring: changed pixels along each of the four edges.
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    int changed = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            ++changed;
            top += y < with.height() / 4 ? 1 : 0;
            bottom += y >= with.height() * 3 / 4 ? 1 : 0;
            left += x < with.width() / 4 ? 1 : 0;
            right += x >= with.width() * 3 / 4 ? 1 : 0;
        }
    }
    // Each band must hold changed pixels at least half its edge length, so a change only in a
    // corner or in the label fails; the total changed count goes into the failure message.
    EXPECT_GE(top, with.width() / 2) << changed << " pixels changed";
    EXPECT_GE(bottom, with.width() / 2) << changed << " pixels changed";
    EXPECT_GE(left, with.height() / 2) << changed << " pixels changed";
    EXPECT_GE(right, with.height() / 2) << changed << " pixels changed";
}

}  // namespace
