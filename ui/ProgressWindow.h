#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

class WorkProgress;

// The small window that long work shows: the digests it computes, the file being read, files and
// bytes done of their totals, a bar with the share of bytes done once every size is known, the time
// left once it can be told, and a cancel button. Its title says what runs; it carries the program's
// icon.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ProgressWindow(WorkProgress& progress, const QString& title, QWidget* parent = nullptr);

    // Reads the work's counters again.
    void Update();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    WorkProgress& m_progress;
    QLabel m_heading;
    QLabel m_file;
    QLabel m_counts;
    QLabel m_timeLeft;
    QElapsedTimer m_started;
    QProgressBar m_bar;
    QPushButton m_cancel;
};
