/*
 * Checks SystemMenu, the context menu installed on a window, first on MainWindowStandIn: its
 * entries and their order, string tables that lack the About text, opening by right-click, by the
 * menu key and on a list row, and the About box its A entry runs modally over the window. A last
 * test does the same through UiTestFixture's main window. Open menus and boxes are handled in
 * WhenOpen callbacks. Clicks go through the window handle, so modal blocking applies as it does
 * for a user.
 */
#include "ui/SystemMenu.h"

#include "tests/support/TestFiles.h"
#include "tests/ui/MainWindowStandIn.h"
#include "tests/ui/UiTestFixture.h"
#include "tests/ui/WhenOpen.h"
#include "ui/CAboutDlg.h"
#include "ui/VersionText.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class SystemMenuTest : public ::testing::Test {
protected:
    // The version text is reset on both sides, so a text read by one test does not carry into the
    // next.
    void SetUp() override { ResetVersionTextForTesting(); }
    void TearDown() override { ResetVersionTextForTesting(); }

    // Sends the main window a click on the probe button the way the window system delivers it,
    // so a window blocked by a modal box does not get it.
    static void ClickProbeThroughWindowSystem(MainWindowStandIn& window)
    {
        // The probe's center is mapped into window coordinates because the click goes to the
        // top-level window handle, not to the button.
        const QPoint center = window.m_probe->mapTo(&window, window.m_probe->rect().center());
        // A click given to the QWindow takes the application's window-system path, where a window
        // blocked by a modal dialog drops it. A click given straight to the widget would get
        // through regardless.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, center);
    }

    // Holds the string-table files that the cases write.
    QTemporaryDir m_dir;
};

TEST_F(SystemMenuTest, shouldOfferTheAboutEntryAfterASeparator)
{
    MainWindowStandIn window;
    // Install without a path uses the program's own strings, which give a separator and then the
    // About entry with mnemonic A.
    const SystemMenu* menu = SystemMenu::Install(&window);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->Menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("バージョン情報 Quillet(&A)..."));
}

TEST_F(SystemMenuTest, shouldLeaveOnlyTheAboutEntryOutWhenItsStringIsMissingOrEmpty)
{
    const struct {
        const char* name;
        std::optional<QByteArray> strings;
    } cases[] = {
        {"no string table", std::nullopt},
        {"string 101 missing", R"({"102": "other"})"},
        {"string 101 empty", R"({"101": ""})"},
    };
    for (const auto& c : cases) {
        MainWindowStandIn window;
        window.show();
        // The case with no table points at a file that is never written, so Install finds no
        // string table at all.
        const QString path = m_dir.filePath(QString::fromLatin1(c.strings ? "strings.json" : "missing.json"));
        if (c.strings)
            WriteFile(path, *c.strings);
        SystemMenu* menu = SystemMenu::Install(&window, path);
        ASSERT_NE(menu, nullptr) << c.name;
        // The separator goes with the About entry: when the text is missing or empty, neither is
        // added.
        EXPECT_TRUE(menu->Menu()->actions().isEmpty()) << c.name << ": neither the About entry nor its separator";

        // A menu without entries does not open.
        bool popupSeen = false;
        // Queued before the right-click, this timer runs in processEvents after the event has been
        // handled, so a popup opened by the click would be active here and get closed.
        QTimer::singleShot(0, qApp, [&popupSeen] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popupSeen = true;
                popup->close();
            }
        });
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), window.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&window, &rightClick);
        QApplication::processEvents();
        EXPECT_FALSE(popupSeen) << c.name;

        // The window's other entries stay and open on a right-click.
        menu->AddEntry(new QAction(QStringLiteral("entry"), &window));
        QStringList shown;
        // One added entry is enough for the menu to open again, and its only action is that entry.
        WhenOpen<QMenu>([&shown](QMenu* opened) {
            for (const QAction* action : opened->actions())
                shown << action->text();
            opened->close();
        });
        QApplication::sendEvent(&window, &rightClick);
        // Waits up to 20 seconds, since the popup opens from the event loop rather than inside
        // sendEvent.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 20000)) << c.name;
        EXPECT_EQ(shown, QStringList{QStringLiteral("entry")}) << c.name;
    }
}

TEST_F(SystemMenuTest, shouldPutTheEntriesAboveTheAboutEntryInTheirOrder)
{
    MainWindowStandIn window;
    SystemMenu* menu = SystemMenu::Install(&window);
    // AddEntry puts each entry before the separator in the order added, giving first, second,
    // separator, About.
    menu->AddEntry(new QAction(QStringLiteral("first"), &window));
    menu->AddEntry(new QAction(QStringLiteral("second"), &window));

    QStringList texts;
    for (const QAction* action : menu->Menu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("---"),
                                  QStringLiteral("バージョン情報 Quillet(&A)...")}));
}

// How the About box is ended: by its OK button, by Enter (OK is the default button) or by Esc.
enum class CloseBy { OkButton, Enter, Escape };

// Runs the About test once for each way of closing the box.
class SystemMenuAboutBox : public SystemMenuTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(SystemMenuAboutBox, shouldRunModallyUntilClosed)
{
    MainWindowStandIn window;
    window.show();
    ASSERT_NE(SystemMenu::Install(&window), nullptr);

    QStringList menuTexts;
    std::optional<QString> line;
    std::optional<QPoint> boxCenter;
    bool parentIsWindow = false;
    int probeClicksWhileOpen = -1;
    QPointer<CAboutDlg> box;

    // The menu callback sets up the About box's callback before pressing A, so that callback is
    // ready when the box opens.
    WhenOpen<QMenu>([&](QMenu* menu) {
        for (const QAction* action : menu->actions())
            menuTexts << action->text();
        WhenOpen<CAboutDlg>([&](CAboutDlg* about) {
            box = about;
            parentIsWindow = about->parentWidget() == &window;
            line = about->findChild<QLabel*>(QStringLiteral("versionLabel"))->text();
            boxCenter = about->geometry().center();
            // While the box is open the probe click must be dropped, leaving m_probeClicks at 0.
            // The starting value of -1 shows the callback has not run yet.
            ClickProbeThroughWindowSystem(window);
            probeClicksWhileOpen = window.m_probeClicks;
            switch (GetParam()) {
            case CloseBy::OkButton:
                QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
                break;
            case CloseBy::Enter:
                QTest::keyClick(about, Qt::Key_Return);
                break;
            case CloseBy::Escape:
                QTest::keyClick(about, Qt::Key_Escape);
                break;
            }
        });
        QTest::keyClick(menu, Qt::Key_A);  // the entry's mnemonic
    });
    // A right-click on the button, outside the list, reaches the window's menu.
    const QPoint onButton = window.m_probe->mapTo(&window, QPoint(3, 3));
    // Press and release go to the window handle at (3,3), inside the probe button.
    QTest::mousePress(window.windowHandle(), Qt::RightButton, {}, onButton);
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {}, onButton);
    // The menu pops up without a loop of its own: the box opens and closes from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return probeClicksWhileOpen != -1 && box.isNull(); }, 20000));

    // The first text is empty because the first action is the separator.
    EXPECT_EQ(menuTexts, (QStringList{QString(), QStringLiteral("バージョン情報 Quillet(&A)...")}));
    ASSERT_TRUE(line.has_value()) << "the About box did not open";
    EXPECT_EQ(line->toStdString(), "Quillet Ver-:1-0-1-100 ");
    EXPECT_TRUE(parentIsWindow);
    // The box's center must lie within 2 pixels, by Manhattan length, of the window's center.
    EXPECT_LE((*boxCenter - window.geometry().center()).manhattanLength(), 2);
    EXPECT_EQ(probeClicksWhileOpen, 0) << "the main window took a click while the box was open";
    // QPointer becomes null once the box is deleted, so this checks that closing also destroys it.
    EXPECT_TRUE(box.isNull()) << "the box outlived its run";

    // With the box gone, the same click must now reach the window, showing it is no longer
    // blocked.
    ClickProbeThroughWindowSystem(window);
    EXPECT_EQ(window.m_probeClicks, 1) << "the main window stayed blocked";
}

INSTANTIATE_TEST_SUITE_P(Rows, SystemMenuAboutBox,
                         ::testing::Values(CloseBy::OkButton, CloseBy::Enter, CloseBy::Escape),
                         [](const ::testing::TestParamInfo<CloseBy>& info) {
                             // Names the instances okButton, enter and escape. The Escape case
                             // breaks out of the switch so that every path ends in a return.
                             switch (info.param) {
                             case CloseBy::OkButton:
                                 return std::string("okButton");
                             case CloseBy::Enter:
                                 return std::string("enter");
                             case CloseBy::Escape:
                                 break;
                             }
                             return std::string("escape");
                         });

TEST_F(SystemMenuTest, shouldOpenTheMenuWithTheMenuKey)
{
    MainWindowStandIn window;
    window.show();
    ASSERT_NE(SystemMenu::Install(&window), nullptr);
    window.m_list->setFocus();

    QMenu* opened = nullptr;
    WhenOpen<QMenu>([&](QMenu* menu) {
        opened = menu;
        menu->close();
    });
    // A context-menu event with the Keyboard reason, sent to the list's viewport, is what the menu
    // key delivers.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), window.m_list->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(window.m_list->viewport(), &menuKey);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened != nullptr; }, 20000));
    // The menu that opens must be the one the window owns under the name systemMenu.
    EXPECT_EQ(opened, window.findChild<QMenu*>(QStringLiteral("systemMenu")));
}

TEST_F(SystemMenuTest, shouldOpenTheMenuOnARightClickOnTheListWithItsRow)
{
    MainWindowStandIn window;
    window.show();
    SystemMenu* installed = SystemMenu::Install(&window);
    ASSERT_NE(installed, nullptr);
    std::vector<int> rows;
    QObject::connect(installed, &SystemMenu::Opening, [&rows](int row) { rows.push_back(row); });

    QMenu* opened = nullptr;
    WhenOpen<QMenu>([&](QMenu* menu) {
        opened = menu;
        menu->close();
    });
    QTableView* list = window.m_list;
    // The center of the cell at row 2, column 1, mapped from the viewport into window coordinates.
    const QPoint onRow = list->viewport()->mapTo(&window, list->visualRect(list->model()->index(2, 1)).center());
    QTest::mousePress(window.windowHandle(), Qt::RightButton, {}, onRow);
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {}, onRow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened != nullptr; }, 20000));

    EXPECT_EQ(opened, window.findChild<QMenu*>(QStringLiteral("systemMenu")));
    // Opening must fire exactly once, with row 2, the row of the clicked cell.
    EXPECT_EQ(rows, std::vector<int>{2});
}

using SystemMenuInMainWindow = UiTestFixture;

TEST_F(SystemMenuInMainWindow, shouldOpenTheAboutBoxOverTheWindow)
{
    ShowWindow();
    std::optional<QString> line;
    bool overMainWindow = false;
    WhenOpen<QMenu>([&](QMenu* menu) {
        WhenOpen<CAboutDlg>([&](CAboutDlg* about) {
            // The box's parent must be the main window itself, not the pane.
            overMainWindow = about->parentWidget() == &Window();
            line = about->findChild<QLabel*>(QStringLiteral("versionLabel"))->text();
            QTest::keyClick(about, Qt::Key_Escape);
        });
        QTest::keyClick(menu, Qt::Key_A);
    });
    // The strip below the pane belongs to the main window itself.
    const QPoint belowThePane(5, Window().height() - 3);
    QTest::mousePress(Window().windowHandle(), Qt::RightButton, {}, belowThePane);
    QTest::mouseRelease(Window().windowHandle(), Qt::RightButton, {}, belowThePane);
    // Waits until the label has been read and the box is gone from the window's children.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return line.has_value() && Window().findChildren<CAboutDlg*>().isEmpty(); }, 20000));

    ASSERT_TRUE(line.has_value()) << "the About box did not open";
    EXPECT_EQ(line->toStdString(), "Quillet Ver-:1-0-1-100 ");
    EXPECT_TRUE(overMainWindow);
    EXPECT_TRUE(Window().findChildren<CAboutDlg*>().isEmpty());
}

}  // namespace
