/*
 * Tests the signal handler by calling it directly: SIGTERM calls the latest close-request handler
 * once, SIGINT and SIGQUIT call none, and clearing leaves none. Installing is refused without an
 * application object, leaving SIGINT's disposition as it was.
 */
#include "app/ConsoleCtrlHandler.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class ConsoleCtrlHandlerTest : public ::testing::Test {
protected:
    // Clearing after each test keeps a lambda that captures a dead local from being called by a
    // later test.
    void TearDown() override { SetCloseRequestHandler({}); }
};

TEST_F(ConsoleCtrlHandlerTest, shouldAskTheWindowToCloseOnTermination)
{
    int closeRequests = 0;
    SetCloseRequestHandler([&closeRequests] { ++closeRequests; });

    ConsoleCtrlHandler(SIGTERM);

    EXPECT_EQ(closeRequests, 1);
}

TEST_F(ConsoleCtrlHandlerTest, shouldConsumeInterruptAndQuit)
{
    int closeRequests = 0;
    SetCloseRequestHandler([&closeRequests] { ++closeRequests; });

    ConsoleCtrlHandler(SIGINT);
    // Both are consumed without reaching the close handler.
    ConsoleCtrlHandler(SIGQUIT);

    EXPECT_EQ(closeRequests, 0);
}

TEST_F(ConsoleCtrlHandlerTest, shouldAskOnlyTheLatestWindow)
{
    int firstRequests = 0;
    int secondRequests = 0;
    SetCloseRequestHandler([&firstRequests] { ++firstRequests; });
    // Setting replaces rather than adds, so the first handler must no longer be called.
    SetCloseRequestHandler([&secondRequests] { ++secondRequests; });

    ConsoleCtrlHandler(SIGTERM);

    EXPECT_EQ(firstRequests, 0);
    EXPECT_EQ(secondRequests, 1);
}

TEST_F(ConsoleCtrlHandlerTest, shouldCallNothingOnceTheHandlerIsCleared)
{
    int closeRequests = 0;
    SetCloseRequestHandler([&closeRequests] { ++closeRequests; });
    SetCloseRequestHandler({});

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
    // An unchanged SIGINT handler shows that the refused install took nothing over.
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
