#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The built program started in a process of its own, as a user starts it: on Qt's offscreen
// platform, from the root folder (so that relative paths must mean the program's own folder),
// detached from this program's terminal by setsid(), its standard output and error kept apart.
// Every wait is bounded; a failure says what the program wrote.
class ProgramRun {
public:
    static constexpr int kTimeoutMs = 60000;

    explicit ProgramRun(QString program);

    // Change the environment or the working folder here before a start.
    [[nodiscard]] QProcess& Process() { return m_process; }
    [[nodiscard]] qint64 ProcessId() const { return m_process.processId(); }

    ::testing::AssertionResult Start(const QStringList& arguments = {});
    // Starts another command that starts the program in its place (env, a shell).
    ::testing::AssertionResult StartThrough(const QString& command, const QStringList& arguments);

    // Reads the standard output up to the end of the line with "CurrentDir=", which the diagnostic
    // switch -Q406 writes once the program has made its own folder current.
    ::testing::AssertionResult ReadUntilCurrentDir();
    // The standard output read so far.
    [[nodiscard]] const QByteArray& Output() const { return m_output; }

    // Waits until the program handles SIGTERM itself: before that, the signal's default action
    // would end it, which tells nothing about the program.
    ::testing::AssertionResult WaitUntilSigtermIsHandled();
    // Waits until the start-up read of the listed files is over, which a program started with the
    // diagnostic switch -Q406 says on its standard error: a close request during the read would
    // keep the records it has not read yet.
    ::testing::AssertionResult WaitForTheStartupLoad();
    // Asks the program to end as a system shut-down asks it, and waits for a clean end (exit code 0).
    ::testing::AssertionResult TerminateAndWait();

private:
    static constexpr char kStartupReadOver[] = "quillet: start-up read over\n";

    QString m_program;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

// Copies the program into folder, where it keeps its settings file, as "quillet"; the copy's path.
QString CopyProgramInto(const QString& folder, const QString& program);

// Whether the process handles SIGTERM itself, waiting for it as long as a start may take.
::testing::AssertionResult WaitUntilSigtermIsHandledBy(qint64 pid);
