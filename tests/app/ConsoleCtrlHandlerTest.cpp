#include "app/ConsoleCtrlHandler.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Counts close requests in a counter that outlives the window, so that a request reaching a
// destroyed window would still be seen. The window does not unregister itself: the handler must
// notice its end on its own.
class CountingWindow : public QObject {
    Q_OBJECT
public:
    explicit CountingWindow(int& closeRequests) : m_closeRequests(closeRequests) {}
    Q_INVOKABLE void RequestClose() { ++m_closeRequests; }

private:
    int& m_closeRequests;
};

class ConsoleCtrlHandlerTest : public ::testing::Test {
protected:
    void TearDown() override { SetConsoleMainWindow(nullptr); }
};

TEST_F(ConsoleCtrlHandlerTest, shouldAskTheWindowToCloseOnTermination)
{
    int closeRequests = 0;
    CountingWindow window(closeRequests);
    SetConsoleMainWindow(&window);

    ConsoleCtrlHandler(SIGTERM);

    EXPECT_EQ(closeRequests, 1);
}

TEST_F(ConsoleCtrlHandlerTest, shouldConsumeInterruptAndQuit)
{
    int closeRequests = 0;
    CountingWindow window(closeRequests);
    SetConsoleMainWindow(&window);

    ConsoleCtrlHandler(SIGINT);
    ConsoleCtrlHandler(SIGQUIT);

    EXPECT_EQ(closeRequests, 0);
}

TEST_F(ConsoleCtrlHandlerTest, shouldAskOnlyTheLatestWindow)
{
    int firstRequests = 0;
    int secondRequests = 0;
    CountingWindow first(firstRequests);
    CountingWindow second(secondRequests);
    SetConsoleMainWindow(&first);
    SetConsoleMainWindow(&second);

    ConsoleCtrlHandler(SIGTERM);

    EXPECT_EQ(firstRequests, 0);
    EXPECT_EQ(secondRequests, 1);
}

TEST_F(ConsoleCtrlHandlerTest, shouldNeverReachADestroyedWindow)
{
    int closeRequests = 0;
    {
        CountingWindow window(closeRequests);
        SetConsoleMainWindow(&window);
    }

    ConsoleCtrlHandler(SIGTERM);

    EXPECT_EQ(closeRequests, 0);
}

TEST(InstallConsoleCtrlHandler, shouldRefuseWithoutAnApplicationObject)
{
    // Without an application object nothing could ever read the signals, so none may be taken over.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &before), 0);

    EXPECT_FALSE(InstallConsoleCtrlHandler());

    struct sigaction after = {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace

#include "ConsoleCtrlHandlerTest.moc"
