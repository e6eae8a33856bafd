/*
 * Gathers a started process's standard error into one growing buffer and waits, against one
 * deadline, until a text has come a given number of times.
 */
#include "tests/support/ErrorOutput.h"

#include <QDeadlineTimer>
#include <QProcess>

ErrorOutput::ErrorOutput(QProcess& process) : m_process(process)
{
    m_process.setReadChannel(QProcess::StandardError);
}

::testing::AssertionResult ErrorOutput::WaitFor(const QByteArray& text, qsizetype times, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (Text().count(text) < times) {
        // The count is checked again after a failed wait because output may have come just as the
        // program ended or time ran out.
        if (!m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())) && Text().count(text) < times) {
            return ::testing::AssertionFailure()
                   << "\"" << text.toStdString() << "\" came " << m_text.count(text) << " of " << times << " times ("
                   << (m_process.state() == QProcess::NotRunning ? "the program ended" : "timed out")
                   << "); standard error:\n"
                   << m_text.toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

const QByteArray& ErrorOutput::Text()
{
    m_text += m_process.readAllStandardError();
    return m_text;
}
