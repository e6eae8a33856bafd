#pragma once

#include <QByteArray>

#include <gtest/gtest.h>

class QProcess;

// A started program's standard error, kept whole as it comes. Programs in diagnostic mode say there
// when they have reached a state (listening, an add ended), so a test waits for the line, never for
// a while.
class ErrorOutput {
public:
    // Reads the process's standard error from now on; its standard output stays for others to read.
    explicit ErrorOutput(QProcess& process);

    // Waits until text has come `times` times in all. Fails when the program ends first or the time
    // is up.
    [[nodiscard]] ::testing::AssertionResult WaitFor(const QByteArray& text, qsizetype times, int timeoutMs);
    // All that has come so far.
    [[nodiscard]] const QByteArray& Text();

private:
    QProcess& m_process;
    QByteArray m_text;
};
