// The command-line pass as the program runs it: in a child process, with real standard streams,
// real start directories and real executable paths.

#include "ProbeProcess.h"
#include "PseudoTerminal.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The settings file's line: the program's folder here takes files, so the file lies there.
QByteArray SettingsLine(const QString& currentDir)
{
    // At the root the folder part is dropped, so the line reads "/Quillet.ini" rather than
    // "//Quillet.ini".
    return (currentDir == QStringLiteral("/") ? QByteArray() : currentDir.toUtf8()) + "/Quillet.ini";
}

// The diagnostic block (banner, version line, current folder, settings path), each line ended by
// lineEnd, so one text serves both pipes and the terminal.
QByteArray DiagnosticLines(const QString& currentDir, const QByteArray& lineEnd)
{
    return "********** Start DEBUG MODE  *******" + lineEnd + "PORTABLE VERSION START" + lineEnd +
           "CurrentDir=" + currentDir.toUtf8() + lineEnd + SettingsLine(currentDir) + lineEnd;
}

// Uses ProbeTest's m_probe for the probe's folders and executable.
class CommandLineProcessTest : public ProbeTest {};

// Only the exact argument "-Q406" is the switch: lower case, a longer number or a prefix leave
// debug mode off, so nothing is written and both streams are reported as null.
TEST_F(CommandLineProcessTest, shouldWriteNothingWithoutTheSwitch)
{
    ProbeProcess process(m_probe.StartDir());
    ASSERT_TRUE(process.Start(m_probe.Executable(), {"-q406", "-Q4060", "x-Q406", "--once"}));
    ASSERT_TRUE(process.WaitForFinished());

    EXPECT_EQ(process.ExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.ExitCode(), 0) << process.StandardError().constData();
    EXPECT_EQ(process.StandardOutput(), QByteArray());
    EXPECT_EQ(process.Report("debug"), QStringLiteral("0"));
    EXPECT_EQ(process.Report("stdout"), QStringLiteral("null"));
    EXPECT_EQ(process.Report("stdin"), QStringLiteral("null"));
    EXPECT_EQ(process.Report("exedir"), m_probe.BinDir());
    // The current folder becomes the executable's folder in canonical form even without the
    // switch.
    EXPECT_EQ(process.Report("cwd"), CanonicalDirectory(m_probe.BinDir()));
}

TEST_F(CommandLineProcessTest, shouldWriteEveryLineToAPipeWithoutATerminal)
{
    ProbeProcess process(m_probe.StartDir());
    ASSERT_TRUE(process.Start(m_probe.Executable(), {"-Q406", "file.txt", "-Q406", "--once"}));
    ASSERT_TRUE(process.WaitForFinished());

    EXPECT_EQ(process.ExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.ExitCode(), 0) << process.StandardError().constData();
    // Each switch prints its own DEBUGMODE ON line; the diagnostic block follows once, after both,
    // and all of it reaches the pipe with plain LF endings.
    EXPECT_EQ(process.StandardOutput(), "DEBUGMODE ON\nDEBUGMODE ON\n" + DiagnosticLines(m_probe.BinDir(), "\n"));
    EXPECT_EQ(process.Report("debug"), QStringLiteral("1"));
    EXPECT_EQ(process.Report("stdout"), QStringLiteral("pipe"));
    EXPECT_EQ(process.Report("stdin"), QStringLiteral("pipe"));
    EXPECT_EQ(process.Report("cwd"), CanonicalDirectory(m_probe.BinDir()));
}

// The probe is started from the root by a relative path, which must be resolved against that start
// folder to give the bin folder.
TEST_F(CommandLineProcessTest, shouldResolveARelativeProgramPath)
{
    // Started from the temporary root as "<bin dir>/console_probe".
    const QString relativeProgram = QDir(m_probe.Root()).relativeFilePath(m_probe.Executable());
    ASSERT_FALSE(QDir::isAbsolutePath(relativeProgram));
    ProbeProcess process(m_probe.Root());
    ASSERT_TRUE(process.Start(relativeProgram, {"-Q406", "--once"}));
    ASSERT_TRUE(process.WaitForFinished());

    EXPECT_EQ(process.ExitCode(), 0) << process.StandardError().constData();
    EXPECT_EQ(process.Report("exedir"), m_probe.BinDir());
    EXPECT_EQ(process.Report("cwd"), CanonicalDirectory(m_probe.BinDir()));
    // Only the tail is checked: the output must end with the current folder and the settings line.
    EXPECT_TRUE(process.StandardOutput().endsWith("CurrentDir=" + m_probe.BinDir().toUtf8() + "\n" +
                                                  SettingsLine(m_probe.BinDir()) + "\n"))
        << process.StandardOutput().constData();
}

// A bare first argument carries no folder, so the executable's folder must come from the running
// program; exedir and cwd are both reported in canonical form.
TEST_F(CommandLineProcessTest, shouldUseTheRunningProgramForABareName)
{
    // The shell runs the probe by the name it was found under, so its first argument has no '/'.
    ProbeProcess process(m_probe.StartDir());
    process.SetPathPrefix(m_probe.BinDir());
    ASSERT_TRUE(process.Start(QStringLiteral("/bin/sh"), {"-c", "exec console_probe -Q406 --once"}));
    ASSERT_TRUE(process.WaitForFinished());

    const QString executableDir = CanonicalDirectory(m_probe.BinDir());
    EXPECT_EQ(process.ExitCode(), 0) << process.StandardError().constData();
    EXPECT_EQ(process.Report("exedir"), executableDir);
    EXPECT_EQ(process.Report("cwd"), executableDir);
    EXPECT_EQ(process.StandardOutput(), "DEBUGMODE ON\n" + DiagnosticLines(executableDir, "\n"));
}

// With argv[0] set to "/quillet" the program's folder is taken as "/", so the root becomes current
// and the settings line loses its doubled slash.
TEST_F(CommandLineProcessTest, shouldMakeTheRootCurrentForAProgramInIt)
{
    // bash can give the probe any first argument; here one that names a program in "/".
    if (!QFile::exists(QStringLiteral("/bin/bash")))
        GTEST_SKIP() << "needs bash to choose the first argument";
    ProbeProcess process(m_probe.StartDir());
    ASSERT_TRUE(process.Start(QStringLiteral("/bin/bash"),
                              {"-c", "exec -a /quillet \"$0\" -Q406 --once", m_probe.Executable()}));
    ASSERT_TRUE(process.WaitForFinished());

    EXPECT_EQ(process.ExitCode(), 0) << process.StandardError().constData();
    // Only the presence of an exedir line on standard error is checked, not its value.
    EXPECT_TRUE(process.ErrorHasLine("exedir=")) << process.StandardError().constData();
    EXPECT_EQ(process.Report("cwd"), QStringLiteral("/"));
    EXPECT_EQ(process.StandardOutput(), "DEBUGMODE ON\n" + DiagnosticLines(QStringLiteral("/"), "\n"));
}

TEST_F(CommandLineProcessTest, shouldSendLaterLinesToTheTerminal)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.IsOpen());
    ProbeProcess process(m_probe.StartDir(), terminal.MakeControllingTerminal());
    ASSERT_TRUE(process.Start(m_probe.Executable(), {"-Q406", "-Q406"}));
    // Without --once the probe keeps running, so the test waits until it is ready and later ends
    // it with a signal.
    ASSERT_TRUE(process.WaitForReady()) << process.StandardError().constData();

    // The terminal turns each line end into CR LF on its way out.
    const QByteArray expectedOnTerminal = DiagnosticLines(m_probe.BinDir(), "\r\n");
    // Reading exactly the expected byte count before the signal makes sure the whole block was
    // written before termination.
    const QByteArray onTerminal = terminal.Read(expectedOnTerminal.size());
    process.SendSignal(SIGTERM);
    ASSERT_TRUE(process.WaitForFinished());

    EXPECT_EQ(onTerminal, expectedOnTerminal);
    // The DEBUGMODE lines still go to standard output; only the later diagnostic lines go to the
    // terminal.
    EXPECT_EQ(process.StandardOutput(), "DEBUGMODE ON\nDEBUGMODE ON\n");
    EXPECT_EQ(process.Report("stdout"), QStringLiteral("tty"));
    EXPECT_EQ(process.Report("stdin"), QStringLiteral("tty"));
    // SIGTERM ends the running probe, and its exit code must be 42.
    EXPECT_EQ(process.ExitCode(), 42);
}

}  // namespace
