// The table of a window's commands at work in a window of its own: the pane's buttons and the
// context menu are built from the table, in its order, and every command runs under the one guard.

#include "tests/ui/UiTestFixture.h"
#include "tests/ui/WhenOpen.h"

#include "engine/WorkProgress.h"
#include "messages/MessageTexts.h"
#include "platform/CFileException.h"
#include "store/ChecksumList.h"
#include "ui/CControlDlg.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/Command.h"
#include "ui/CommandMenu.h"
#include "ui/SystemMenu.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the commands ran, "<object name>@<row>", in order.
std::vector<std::string> g_ran;

// Logs which command ran and on which row. A row of -1 means the command ran with no row, as a
// button does.
void Record(const CommandContext& context)
{
    g_ran.push_back(std::string(context.command.objectName) + '@' + std::to_string(context.row));
}

// Throws the same exception that the failure test builds again, so the reported text can be
// compared through FileErrorText.
void FailWithAFileError(const CommandContext& /*context*/)
{
    throw CFileException(CFileException::accessDenied, EACCES, QStringLiteral("/x/locked.txt"));
}

// This is the enable condition for unreadRowEntry. The fixture's files all have checksums, so on a
// row this entry shows disabled.
bool HasNoChecksum(const ChecksumItem& record)
{
    return record.GetChecksumText().isEmpty();
}

// One command for each placement: a button, two row entries that head the menu when it opens on a
// row, and three window-wide menu entries. Of those three, one needs a row and carries its own
// warning text, and one throws. The menu is expected in this table's order.
constexpr Command kCommands[] = {
    {.text = u"Button",
     .objectName = "buttonCommand",
     .place = CommandPlace::Button,
     .buttonRect = QRect(6, 6, 50, 14),
     .handler = &Record},
    {.text = u"Row(&R)",
     .objectName = "rowEntry",
     .place = CommandPlace::RowEntries,
     .needsRow = true,
     .handler = &Record},
    {.text = u"Unread row(&U)",
     .objectName = "unreadRowEntry",
     .place = CommandPlace::RowEntries,
     .needsRow = true,
     .enabledOn = &HasNoChecksum,
     .handler = &Record},
    {.text = u"Always(&A)", .objectName = "alwaysEntry", .place = CommandPlace::ContextMenu, .handler = &Record},
    {.text = u"Current row(&C)",
     .objectName = "currentRowEntry",
     .place = CommandPlace::ContextMenu,
     .needsRow = true,
     .noRowWarning = u"行を選んでください",
     .handler = &Record},
    {.text = u"Fails(&F)",
     .objectName = "failingEntry",
     .place = CommandPlace::ContextMenu,
     .handler = &FailWithAFileError},
};

class CommandTableTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        g_ran.clear();
        MakeThreeFiles();
        AddToList({m_a, m_b, m_c});
        m_host = std::make_unique<QWidget>();
        // The pane builds its buttons from kCommands. CommandMenu then adds the table's entries to
        // the system menu installed on the host, which needs the pane to exist first.
        m_pane = new CControlDlg(List(), kCommands, m_host.get());
        // The 20 extra pixels leave a strip of the host below the pane, where BelowThePane clicks
        // outside any row.
        m_host->resize(m_pane->width(), m_pane->height() + 20);
        CommandMenu::Install(*SystemMenu::Install(m_host.get()), kCommands, *m_pane);
        m_host->show();
        // Mouse clicks only reach widgets once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    }
    void TearDown() override
    {
        // Destroying the host also destroys the pane, its Qt child, so m_pane is never deleted
        // separately.
        m_host.reset();
        UiTestFixture::TearDown();
    }

    // The centre of a row of the pane's list, in the window's coordinates.
    [[nodiscard]] QPoint RowInHost(int row) const
    {
        CMD5MFCListCtrl& list = m_pane->List();
        return list.viewport()->mapTo(m_host.get(), list.visualRect(list.model()->index(row, 0)).center());
    }

    // Opens the window's context menu with a right-click at pos and records its visible entries,
    // "---" for a separator, "(disabled)" after a disabled one; with an entry named, clicks it.
    QStringList RightClick(QPoint pos, const char* entry = nullptr)
    {
        QStringList texts;
        bool handled = false;
        // The handler is set up before the right-click that opens the menu, and it reads the
        // entries before any click closes the menu.
        WhenOpen<QMenu>([&](QMenu* menu) {
            handled = true;
            for (const QAction* action : menu->actions()) {
                if (action->isVisible())
                    texts << (action->isSeparator() ? QStringLiteral("---")
                                                    : action->text() + (action->isEnabled() ? "" : " (disabled)"));
            }
            auto* action = entry != nullptr ? menu->findChild<QAction*>(QString::fromLatin1(entry)) : nullptr;
            if (action == nullptr) {
                // Getting here with an entry named means the menu lacks that entry, which fails
                // the test. With no entry named, the menu is only inspected and then closed.
                EXPECT_EQ(entry, nullptr) << "no entry " << entry;
                menu->close();
                return;
            }
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        QTest::mouseClick(m_host->windowHandle(), Qt::RightButton, {}, pos);
        // Waits up to 20 seconds for the menu. processEvents then delivers any pending events, so
        // a clicked entry's effects are in place when the texts are returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return handled; }, 20000));
        QCoreApplication::processEvents();
        return texts;
    }

    [[nodiscard]] QPoint BelowThePane() const { return QPoint(5, m_host->height() - 3); }

    std::unique_ptr<QWidget> m_host;
    CControlDlg* m_pane = nullptr;
};

const QString kAbout = QStringLiteral("バージョン情報 Quillet(&A)...");

TEST_F(CommandTableTest, shouldBuildTheMenuInTheTablesOrderAboveTheAboutEntry)
{
    // Opened on row 1, the menu shows the row entries, a separator, the window entries in table
    // order, another separator and the about entry. Below the pane, the row entries are hidden.
    // Opening the menu alone runs nothing.
    EXPECT_EQ(RightClick(RowInHost(1)),
              (QStringList{QStringLiteral("Row(&R)"), QStringLiteral("Unread row(&U) (disabled)"),
                           QStringLiteral("---"), QStringLiteral("Always(&A)"), QStringLiteral("Current row(&C)"),
                           QStringLiteral("Fails(&F)"), QStringLiteral("---"), kAbout}));
    EXPECT_EQ(RightClick(BelowThePane()), (QStringList{QStringLiteral("Always(&A)"), QStringLiteral("Current row(&C)"),
                                                       QStringLiteral("Fails(&F)"), QStringLiteral("---"), kAbout}));
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(CommandTableTest, shouldMakeAButtonOfEachButtonCommandAlone)
{
    // Only the table's single Button-place command becomes a push button.
    const QList<QPushButton*> buttons = m_pane->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Button"));
    EXPECT_EQ(buttons[0]->objectName(), QStringLiteral("buttonCommand"));

    ClickThroughWindow(*buttons[0], buttons[0]->rect().center());

    // A button command runs with no row, which is logged as -1.
    EXPECT_EQ(g_ran, std::vector<std::string>{"buttonCommand@-1"});
}

TEST_F(CommandTableTest, shouldRunARowEntryOnTheRowTheMenuOpenedOn)
{
    // Row 0 is made current first. This shows that the entry runs on the row under the pointer, 2,
    // and not on the current row.
    ClickThroughWindow(*m_pane->List().viewport(), m_pane->List().viewport()->mapFrom(m_host.get(), RowInHost(0)));

    RightClick(RowInHost(2), "rowEntry");

    EXPECT_EQ(g_ran, std::vector<std::string>{"rowEntry@2"});
}

TEST_F(CommandTableTest, shouldRunACommandThatNeedsARowOnTheCurrentRowOrWarnWithoutOne)
{
    // With no current row, the needsRow entry shows its noRowWarning instead of running.
    RightClick(BelowThePane(), "currentRowEntry");
    EXPECT_TRUE(g_ran.empty());
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("行を選んでください"));

    ClickThroughWindow(*m_pane->List().viewport(), m_pane->List().viewport()->mapFrom(m_host.get(), RowInHost(1)));
    RightClick(BelowThePane(), "currentRowEntry");

    EXPECT_EQ(g_ran, std::vector<std::string>{"currentRowEntry@1"});
    // Still one message: the second run found a current row and did not warn again.
    EXPECT_EQ(m_messages.size(), 1U);
}

TEST_F(CommandTableTest, shouldReportAFileErrorThatACommandThrows)
{
    RightClick(BelowThePane(), "failingEntry");

    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Critical);
    // The error is reported with the text FileErrorText gives for the thrown exception, and the
    // window stays open.
    EXPECT_EQ(m_messages[0].text,
              FileErrorText(CFileException(CFileException::accessDenied, EACCES, QStringLiteral("/x/locked.txt"))));
    EXPECT_TRUE(m_host->isVisible());
}

TEST_F(CommandTableTest, shouldRefuseEveryCommandWhileWorkRuns)
{
    std::atomic<bool> release{false};
    bool applied = false;
    // The work spins until release is set, and the second callback sets applied once the work has
    // ended.
    ASSERT_TRUE(m_pane->Work().Start(
        QStringLiteral("test"),
        [&release](WorkProgress&) {
            while (!release.load())
                std::this_thread::yield();
        },
        [&applied] { applied = true; }));

    // Every command is tried with a row and without one while the work runs. None may run or raise
    // a message, not even the entry that would warn or the one that throws.
    for (const Command& command : kCommands) {
        m_pane->RunCommand(command, 1);
        m_pane->RunCommand(command, -1);
    }
    release.store(true);
    // The work is allowed to finish before the checks, so nothing is left running at tear-down.
    EXPECT_TRUE(QTest::qWaitFor([&] { return applied; }, 20000));

    EXPECT_TRUE(g_ran.empty());
    EXPECT_TRUE(m_messages.empty());
}

}  // namespace
