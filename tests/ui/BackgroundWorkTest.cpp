#include "tests/ui/UiTestFixture.h"

#include "app/ConsoleCtrlHandler.h"
#include "engine/CMD5Checksum.h"
#include "store/ChecksumList.h"
#include "ui/BackgroundWork.h"
#include "ui/CControlDlg.h"
#include "ui/CMD5MFCListCtrl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

constexpr char kMd5OfA[] = "0cc175b9c0f1b6a831c399e269772661";
constexpr char kMd5OfAbc[] = "900150983cd24fb0d6963f7d28e17f72";

// Long work: a refresh over a file large enough that it is still being read when the test acts.
// Input goes through the windows, as the window system delivers it, so that modality and disabled
// widgets stand where they stand for a user.
class BackgroundWorkTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        m_a = MakeFile(QStringLiteral("a.txt"), "abc");
        m_big = MakeFile(QStringLiteral("big.bin"), "abc");
        m_c = MakeFile(QStringLiteral("c.txt"), "abc");
        AddToList({m_a, m_big, m_c});
        ShowWindow();
        // Modal to the program, as its run (exec) makes it: the progress window must still take
        // clicks and keys, and the window its close box.
        Window().hide();
        Window().setWindowModality(Qt::ApplicationModal);
        Window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
        ClickRow(0);
        MakeFile(QStringLiteral("a.txt"), "a");
        // Large only now, so that the add above does not read it whole, and sparse, as only its
        // length matters: the refresh is still reading it when the test acts.
        ASSERT_TRUE(QFile::resize(m_big, qint64{1} << 30));
        MakeFile(QStringLiteral("c.txt"), "a");
        QObject::connect(&Pane().Work(), &BackgroundWork::Finished, [this] { ++m_finished; });
    }
    void TearDown() override
    {
        BackgroundWork::SetProgressDelayForTesting(-1);
        SetCloseRequestHandler({});
        UiTestFixture::TearDown();
    }

    // The progress window, once it shows and the first file is done: the work is then reading the
    // large file, whatever the threads' pace.
    QWidget* ProgressWindowOnTheLargeFile()
    {
        QWidget* found = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    auto* counts = window->findChild<QLabel*>(QStringLiteral("progressCounts"));
                    if (window->objectName() == QStringLiteral("progressWindow") && window->isVisible() && counts &&
                        counts->text().startsWith(QStringLiteral("1 / 3"))) {
                        found = window;
                        return true;
                    }
                }
                return false;
            },
            60000);
        EXPECT_TRUE(shown) << "no progress window over the large file";
        return found;
    }

    // Every record's checksum is the one of its own file, before or after the change: a row never
    // shows another file's checksum.
    void ExpectEveryRecordHoldsItsOwnFilesChecksum()
    {
        const QStringList own[] = {{QString::fromLatin1(kMd5OfAbc), QString::fromLatin1(kMd5OfA)},
                                   {QString::fromLatin1(kMd5OfAbc)},
                                   {QString::fromLatin1(kMd5OfAbc), QString::fromLatin1(kMd5OfA)}};
        ASSERT_EQ(RecordPaths(), QStringList({m_a, m_big, m_c}));
        for (int i = 0; i < 3; ++i) {
            const QString text = List().GetAt(i).GetChecksumText();
            EXPECT_TRUE(own[i].contains(text) || (i == 1 && text.size() == 32)) << i << ": " << text.toStdString();
        }
    }

    void ExpectCancelledAtTheLargeFile()
    {
        EXPECT_EQ(m_finished, 1);
        EXPECT_TRUE(m_messages.empty()) << "a cancel is reported as an error";
        EXPECT_EQ(RecordPaths(), QStringList({m_a, m_big, m_c}));
        EXPECT_EQ(RowPaths(), RecordPaths());
        EXPECT_EQ(List().GetAt(0).GetChecksumText(), QString::fromLatin1(kMd5OfA)) << "read before the cancel";
        EXPECT_EQ(List().GetAt(2).GetChecksumText(), QString::fromLatin1(kMd5OfAbc)) << "refreshed after the cancel";
    }

    QString m_a;
    QString m_big;
    QString m_c;
    int m_finished = 0;
};

TEST_F(BackgroundWorkTest, shouldStopAtAClickOnCancel)
{
    BackgroundWork::SetProgressDelayForTesting(0);
    QPushButton& recalculate = Button("recalculateButton");
    ClickThroughWindow(recalculate, recalculate.rect().center());
    QWidget* progress = ProgressWindowOnTheLargeFile();
    ASSERT_NE(progress, nullptr);

    // Meant for the list the user sees now, which the work is about to change: the progress window
    // blocks them.
    ClickThroughWindow(Button("clearLineButton"), Button("clearLineButton").rect().center());
    KeyThroughWindow(Window(), Qt::Key_Down);
    auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("progressCancel"));
    ASSERT_NE(cancel, nullptr);
    ClickThroughWindow(*cancel, cancel->rect().center());
    WaitForWork();

    ExpectCancelledAtTheLargeFile();
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(BackgroundWorkTest, shouldStopAtSpaceOnCancel)
{
    BackgroundWork::SetProgressDelayForTesting(0);
    QPushButton& recalculate = Button("recalculateButton");
    ClickThroughWindow(recalculate, recalculate.rect().center());
    QWidget* progress = ProgressWindowOnTheLargeFile();
    ASSERT_NE(progress, nullptr);

    KeyThroughWindow(*progress, Qt::Key_Space);
    WaitForWork();

    ExpectCancelledAtTheLargeFile();
    EXPECT_TRUE(Window().isVisible());
}

// Two clicks that arrive together (a double click, a bouncing mouse): the second one meets a pane
// that the first one's work has disabled, and the list is refreshed once.
TEST_F(BackgroundWorkTest, shouldRunOneRefreshForTwoClicksInOneBatch)
{
    MakeFile(QStringLiteral("big.bin"), "abc");
    ClickTogetherThroughWindow({&Button("recalculateButton"), &Button("recalculateButton")});
    WaitForWork();

    EXPECT_EQ(m_finished, 1);
    // One refresh, and no error: its one message tells of the two files that changed.
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(m_messages[0].text.startsWith(QStringLiteral("前回の読み取りから内容が変わったファイル: 2 件")))
        << m_messages[0].text.toStdString();
    EXPECT_EQ(RowPaths(), RecordPaths());
    EXPECT_EQ(List().GetAt(0).GetChecksumText(), QString::fromLatin1(kMd5OfA));
    EXPECT_EQ(List().GetAt(1).GetChecksumText(), QString::fromLatin1(kMd5OfAbc));
    EXPECT_EQ(List().GetAt(2).GetChecksumText(), QString::fromLatin1(kMd5OfA));
}

// 「１行クリア」 right after 「再計算」: the clear must not remove a record while the refresh changes
// the records, which would leave every later row with the checksum of the file above it.
TEST_F(BackgroundWorkTest, shouldNotClearALineWhileARefreshRuns)
{
    MakeFile(QStringLiteral("big.bin"), "abc");
    ClickTogetherThroughWindow({&Button("recalculateButton"), &Button("clearLineButton")});
    WaitForWork();

    EXPECT_EQ(m_finished, 1);
    EXPECT_EQ(RowPaths(), RecordPaths());
    ExpectEveryRecordHoldsItsOwnFilesChecksum();
}

// Esc on the main window while work runs and before the progress window shows: the work stops, and
// the window closes once it has.
TEST_F(BackgroundWorkTest, shouldStopTheWorkAndThenCloseOnEsc)
{
    BackgroundWork::SetProgressDelayForTesting(60000);
    QPushButton& recalculate = Button("recalculateButton");
    ClickThroughWindow(recalculate, recalculate.rect().center());
    KeyThroughWindow(Window(), Qt::Key_Escape);
    WaitForWork();

    EXPECT_TRUE(QTest::qWaitFor([this] { return !Window().isVisible(); }, 10000));
    EXPECT_EQ(Window().result(), QDialog::Rejected);
    EXPECT_TRUE(m_messages.empty());
    ExpectEveryRecordHoldsItsOwnFilesChecksum();
}

// The close box while the progress window shows: the work stops, then the window closes, as for
// Esc. Until the work has ended the window stays, and takes no other input.
TEST_F(BackgroundWorkTest, shouldStopTheWorkAndThenCloseOnTheCloseBox)
{
    BackgroundWork::SetProgressDelayForTesting(0);
    QPushButton& recalculate = Button("recalculateButton");
    ClickThroughWindow(recalculate, recalculate.rect().center());
    ASSERT_NE(ProgressWindowOnTheLargeFile(), nullptr);
    KeyThroughWindow(Window(), Qt::Key_Down);
    EXPECT_EQ(CurrentRow(), 0) << "the window took a key while work ran";

    CloseThroughWindowSystem(Window());
    WaitForWork();

    EXPECT_TRUE(QTest::qWaitFor([this] { return !Window().isVisible(); }, 10000));
    EXPECT_EQ(Window().result(), QDialog::Rejected);
    ExpectCancelledAtTheLargeFile();
}

TEST_F(BackgroundWorkTest, shouldStopTheWorkAndThenCloseOnAShutDownRequest)
{
    BackgroundWork::SetProgressDelayForTesting(0);
    SetCloseRequestHandler([this] { Window().RequestClose(); });
    QPushButton& recalculate = Button("recalculateButton");
    ClickThroughWindow(recalculate, recalculate.rect().center());
    ASSERT_NE(ProgressWindowOnTheLargeFile(), nullptr);

    ShutdownSignalHandler(SIGTERM);
    WaitForWork();

    EXPECT_TRUE(QTest::qWaitFor([this] { return !Window().isVisible(); }, 10000));
    ExpectCancelledAtTheLargeFile();
}

// A shut-down signal while the window's context menu is open: the menu closes and the window's
// modal run ends, so the list is saved without anyone dismissing the menu.
TEST_F(BackgroundWorkTest, shouldEndTheRunOnASignalWhileTheContextMenuIsOpen)
{
    SetCloseRequestHandler([this] { Window().RequestClose(); });
    bool menuWasOpen = false;
    QTimer::singleShot(0, &Window(), [&] {
        // The Menu key, as the window system hands it on.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4), Window().mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(Window().windowHandle(), &menuKey);
        QTimer::singleShot(0, &Window(), [&] {
            menuWasOpen = qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
            ShutdownSignalHandler(SIGTERM);
        });
    });

    EXPECT_EQ(Window().exec(), QDialog::Rejected);
    EXPECT_TRUE(menuWasOpen);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
