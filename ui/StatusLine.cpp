/*
 * Keeps the label's text as the row counts followed by the last command's result. Each setter
 * stores its part and rebuilds the text through Show, and a single-shot timer drops the result
 * after kResultMilliseconds.
 */
#include "ui/StatusLine.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("statusLine"));
    setTextFormat(Qt::PlainText);
    m_resultTimer.setSingleShot(true);
    m_resultTimer.setInterval(kResultMilliseconds);
    connect(&m_resultTimer, &QTimer::timeout, this, [this] {
        m_result.clear();
        Show();
    });
    SetRowCounts(0, 0);
}

void StatusLine::SetRowCounts(int shown, int total)
{
    // Equal counts give one number, so 12 of 12 reads "12 行". Fewer shown puts the total first, so
    // 3 of 12 reads "12 行中 3 行を表示".
    m_counts = shown == total ? QStringLiteral("%1 行").arg(total)
                              : QStringLiteral("%1 行中 %2 行を表示").arg(total).arg(shown);
    Show();
}

void StatusLine::ShowResult(const QString& text)
{
    m_result = text;
    // start() restarts a running timer, so each new result stands for its full time.
    m_resultTimer.start();
    Show();
}

void StatusLine::Show()
{
    setText(m_result.isEmpty() ? m_counts : m_counts + QStringLiteral("　　") + m_result);
}
