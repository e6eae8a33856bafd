#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>

// The line under the list: how many rows there are (and how many show while a filter hides some),
// and for a few seconds the result of the last command.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void SetRowCounts(int shown, int total);
    // Shows beside the counts until the next result, or until it has stood for a while.
    void ShowResult(const QString& text);

    static constexpr int kResultMilliseconds = 4000;

private:
    void Show();

    QString m_counts;
    QString m_result;
    QTimer m_resultTimer;
};
