/*
 * Starts the program under test as a child process for end-to-end tests and turns each bounded
 * wait into a gtest assertion result. The constructor fixes the environment, working folder and
 * session once, and Start or StartThrough launches the process. ReadUntilCurrentDir gathers
 * standard output into m_output and WaitForTheStartupLoad gathers standard error into m_errors.
 * TerminateAndWait adds m_errors to its failure text, so it still reports what the earlier waits
 * consumed. Whether SIGTERM has a handler is read from the child's /proc status, not from its
 * output.
 */
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QtCore/qtestsupport_core.h>

#include <csignal>
#include <optional>
#include <utility>

#include <unistd.h>

namespace {

// Whether the process catches SIGTERM; nullopt when it is gone.
std::optional<bool> CatchesSigterm(qint64 pid)
{
    // /proc/<pid>/status is the kernel's text view of a process; a failed open is taken to mean
    // the process is gone.
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // SigCgt holds the caught signals as a hex mask, with signal n at bit n-1; SIGTERM is 15
        // on Linux, so the test is mask & 0x4000.
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
    }
    // With no SigCgt line the signal counts as not caught, and the caller keeps polling.
    return false;
}

}  // namespace

ProgramRun::ProgramRun(QString program) : m_program(std::move(program))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(QDir::rootPath());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // This runs in the child before exec. The new session leaves the child with no controlling
    // terminal and outside this process's group, so signals from the test's terminal do not reach
    // it.
    m_process.setChildProcessModifier([] { ::setsid(); });
}

::testing::AssertionResult ProgramRun::Start(const QStringList& arguments)
{
    return StartThrough(m_program, arguments);
}

::testing::AssertionResult ProgramRun::StartThrough(const QString& command, const QStringList& arguments)
{
    m_process.start(command, arguments);
    if (!m_process.waitForStarted(kTimeoutMs))
        return ::testing::AssertionFailure() << command.toStdString() << ": " << m_process.errorString().toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramRun::ReadUntilCurrentDir()
{
    // Both checks look at the whole buffer. If a chunk brings "CurrentDir=/x\nmore", reading goes
    // on until the output again ends in a newline.
    while (!m_output.contains("CurrentDir=") || !m_output.endsWith('\n')) {
        // A timeout or the program's exit ends the loop; standard error is read here only for the
        // message.
        if (!m_process.waitForReadyRead(kTimeoutMs)) {
            return ::testing::AssertionFailure()
                   << "no CurrentDir line; output: " << m_output.toStdString()
                   << "; error output: " << m_process.readAllStandardError().toStdString();
        }
        m_output += m_process.readAllStandardOutput();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramRun::WaitUntilSigtermIsHandled()
{
    return WaitUntilSigtermIsHandledBy(m_process.processId());
}

::testing::AssertionResult ProgramRun::WaitForTheStartupLoad()
{
    static_cast<void>(QTest::qWaitFor(
        [this] {
            // Standard error is gathered across calls, so TerminateAndWait can still show what was
            // read here.
            m_errors += m_process.readAllStandardError();
            // A program that has exited ends the wait early; the check below then fails unless the
            // marker had already arrived.
            return m_errors.contains(kStartupReadOver) || m_process.state() != QProcess::Running;
        },
        kTimeoutMs));
    if (!m_errors.contains(kStartupReadOver))
        return ::testing::AssertionFailure() << "no end of the start-up read; error output: " << m_errors.toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramRun::TerminateAndWait()
{
    // The signal goes straight to the pid; it tests the program's own handler only after
    // WaitUntilSigtermIsHandled has succeeded.
    if (::kill(static_cast<pid_t>(m_process.processId()), SIGTERM) != 0)
        return ::testing::AssertionFailure() << "kill failed";
    if (!m_process.waitForFinished(kTimeoutMs))
        return ::testing::AssertionFailure() << "still running";
    // A crash counts as an abnormal exit; any nonzero exit code fails too.
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        return ::testing::AssertionFailure() << "exit " << m_process.exitCode() << ": "
                                             << (m_errors + m_process.readAllStandardError()).toStdString();
    }
    return ::testing::AssertionSuccess();
}

QString CopyProgramInto(const QString& folder, const QString& program)
{
    const QString copy = folder + QStringLiteral("/quillet");
    // QFile::copy does not overwrite an existing file. The check is non-fatal, so the path is
    // returned even when the copy failed.
    EXPECT_TRUE(QFile::copy(program, copy)) << program.toStdString() << " to " << copy.toStdString();
    return copy;
}

::testing::AssertionResult WaitUntilSigtermIsHandledBy(qint64 pid)
{
    std::optional<bool> catches;
    // The wait ends once the handler is there or the program is gone; catches says which.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            catches = CatchesSigterm(pid);
            // An empty optional compares unequal to false, so polling stops on true or on a
            // vanished process and continues only on false.
            return catches != false;
        },
        ProgramRun::kTimeoutMs));
    // The last poll decides the result; the return value of qWaitFor is ignored.
    if (!catches.has_value())
        return ::testing::AssertionFailure() << "the program is gone";
    if (!*catches)
        return ::testing::AssertionFailure() << "SIGTERM never handled";
    return ::testing::AssertionSuccess();
}
