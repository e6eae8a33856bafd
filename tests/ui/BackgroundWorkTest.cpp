#include "tests/ui/UiTestFixture.h"

#include "store/ChecksumList.h"
#include "ui/BackgroundWork.h"
#include "ui/CMD5MFCListCtrl.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

constexpr char kMd5OfA[] = "0cc175b9c0f1b6a831c399e269772661";
constexpr char kMd5OfAbc[] = "900150983cd24fb0d6963f7d28e17f72";

// Long work: a refresh over a file large enough that it is still being read when the test acts.
class BackgroundWorkTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        SetProgressDelayForTesting(0);
        m_a = MakeFile(QStringLiteral("a.txt"), "abc");
        m_big = MakeFile(QStringLiteral("big.bin"), "abc");
        m_c = MakeFile(QStringLiteral("c.txt"), "abc");
        AddToList({m_a, m_big, m_c});
        ShowWindow();
        ClickRow(0);
        MakeFile(QStringLiteral("a.txt"), "a");
        // Large only now, so that the add above does not read it whole, and sparse, as only its
        // length matters: the refresh is still reading it when the test acts.
        ASSERT_TRUE(QFile::resize(m_big, 96 * 1024 * 1024));
        MakeFile(QStringLiteral("c.txt"), "a");
    }
    void TearDown() override
    {
        SetProgressDelayForTesting(-1);
        UiTestFixture::TearDown();
    }

    // Calls act once, on the user-interface thread, as soon as the progress window shows.
    void WhenProgressShows(std::function<void(QWidget& window)> act)
    {
        m_poll.setInterval(1);
        QObject::connect(&m_poll, &QTimer::timeout, [this, act] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QStringLiteral("progressWindow") && window->isVisible()) {
                    m_poll.stop();
                    m_sawProgress = true;
                    act(*window);
                    return;
                }
            }
        });
        m_poll.start();
    }

    QString m_a;
    QString m_big;
    QString m_c;
    QTimer m_poll;
    bool m_sawProgress = false;
};

TEST_F(BackgroundWorkTest, shouldTakeNoInputButTheProgressWindowsAndStopAtItsCancel)
{
    WhenProgressShows([this](QWidget& window) {
        // Meant for the list the user sees now, which the work is about to change: held back.
        QTest::mouseClick(&Button("clearLineButton"), Qt::LeftButton);
        QTest::keyClick(&ListControl(), Qt::Key_Down);
        auto* cancel = window.findChild<QPushButton*>(QStringLiteral("progressCancel"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });

    ClickButton("recalculateButton");

    EXPECT_TRUE(m_sawProgress);
    EXPECT_TRUE(m_messages.empty()) << "a cancel is reported as an error";
    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_big, m_c}));
    EXPECT_EQ(RowPaths(), RecordPaths());
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(List().GetAt(0).GetChecksumText(), QString::fromLatin1(kMd5OfA));
    EXPECT_EQ(List().GetAt(2).GetChecksumText(), QString::fromLatin1(kMd5OfAbc)) << "refreshed after the cancel";
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(BackgroundWorkTest, shouldStopTheWorkAndThenCloseOnEsc)
{
    WhenProgressShows([this](QWidget&) { QTest::keyClick(&Window(), Qt::Key_Escape); });

    ClickButton("recalculateButton");
    QTRY_VERIFY_WITH_TIMEOUT(!Window().isVisible(), 10000);

    EXPECT_TRUE(m_sawProgress);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(List().GetAt(0).GetChecksumText(), QString::fromLatin1(kMd5OfA));
    EXPECT_EQ(List().GetAt(2).GetChecksumText(), QString::fromLatin1(kMd5OfAbc));
}

TEST_F(BackgroundWorkTest, shouldStopTheWorkAndThenCloseOnAShutDownRequest)
{
    WhenProgressShows([this](QWidget&) { Window().RequestClose(); });

    ClickButton("recalculateButton");
    QTRY_VERIFY_WITH_TIMEOUT(!Window().isVisible(), 10000);

    EXPECT_TRUE(m_sawProgress);
    EXPECT_EQ(List().GetAt(2).GetChecksumText(), QString::fromLatin1(kMd5OfAbc));
}

} // namespace
