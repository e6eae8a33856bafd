#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

class WorkProgress;

// The small window that long work shows, modal to the window the work belongs to (to the whole
// program when it has none yet): the file being read, files and bytes done of their totals, and a
// cancel button. Its title says what runs.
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
    QLabel m_file;
    QLabel m_counts;
    QProgressBar m_bar;
    QPushButton m_cancel;
};
