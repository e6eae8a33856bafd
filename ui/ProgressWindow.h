#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

class WorkProgress;

// The small modal window that long work shows: the file being read, files and bytes done of their
// totals, and a cancel button.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(WorkProgress& progress, QWidget* parent = nullptr);

    // Reads the work's counters again.
    void Update();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    WorkProgress& m_progress;
    QLabel m_file;
    QLabel m_counts;
    QProgressBar m_bar;
    QPushButton m_cancel;
};
