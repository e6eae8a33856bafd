// Signals sent to a running program, in a child process: which ones it survives, which one closes
// its main window through the event loop, and which keep their default action.

#include "ProbeProcess.h"
#include "QtPrinters.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kClosedExitCode = 42;  // the probe's exit code after its window was asked to close

class ConsoleSignalTest : public ProbeTest {};

TEST_F(ConsoleSignalTest, shouldSurviveInterruptAndCloseOnTermination)
{
    ProbeProcess process(m_probe.StartDir());
    ASSERT_TRUE(process.Start(m_probe.Executable(), {"-Q406"}));
    ASSERT_TRUE(process.WaitForReady()) << process.StandardError().constData();

    process.SendSignal(SIGINT);
    process.SendSignal(SIGQUIT);
    process.SendSignal(SIGTERM);
    ASSERT_TRUE(process.WaitForFinished());

    EXPECT_EQ(process.ExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.ExitCode(), kClosedExitCode) << process.StandardError().constData();
    EXPECT_TRUE(process.ErrorHasLine("close requested on the main thread")) << process.StandardError().constData();
}

struct SignalCase {
    const char* name;
    int signalNumber;
};

class ShutdownSignalTest : public ConsoleSignalTest, public ::testing::WithParamInterface<SignalCase> {};

// Outside diagnostic mode a logout, a kill or Ctrl+C in the starting terminal ends the run as Esc
// does, so the list is saved.
TEST_P(ShutdownSignalTest, shouldCloseTheWindowWithoutTheSwitch)
{
    ProbeProcess process(m_probe.StartDir());
    ASSERT_TRUE(process.Start(m_probe.Executable(), {}));
    ASSERT_TRUE(process.WaitForReady()) << process.StandardError().constData();

    process.SendSignal(GetParam().signalNumber);
    ASSERT_TRUE(process.WaitForFinished());

    EXPECT_EQ(process.ExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.ExitCode(), kClosedExitCode) << process.StandardError().constData();
    EXPECT_TRUE(process.ErrorHasLine("close requested on the main thread")) << process.StandardError().constData();
}

INSTANTIATE_TEST_SUITE_P(Rows, ShutdownSignalTest,
                         ::testing::Values(SignalCase{"termination", SIGTERM}, SignalCase{"interrupt", SIGINT},
                                           SignalCase{"hang_up", SIGHUP}),
                         RowName());

struct DefaultActionCase {
    const char* name;
    QStringList arguments;
    int signalNumber;
};

class DefaultActionTest : public ConsoleSignalTest, public ::testing::WithParamInterface<DefaultActionCase> {};

TEST_P(DefaultActionTest, shouldEndWithoutClosing)
{
    const DefaultActionCase& testCase = GetParam();
    ProbeProcess process(m_probe.StartDir());
    ASSERT_TRUE(process.Start(m_probe.Executable(), testCase.arguments));
    ASSERT_TRUE(process.WaitForReady()) << process.StandardError().constData();

    process.SendSignal(testCase.signalNumber);
    ASSERT_TRUE(process.WaitForFinished());

    EXPECT_EQ(process.ExitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process.ExitCode(), testCase.signalNumber);
    EXPECT_FALSE(process.ErrorHasLine("close requested on the main thread"));
}

INSTANTIATE_TEST_SUITE_P(Rows, DefaultActionTest,
                         ::testing::Values(DefaultActionCase{"hangUpWithSwitch", {"-Q406"}, SIGHUP}), RowName());

}  // namespace
