#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <thread>

class ProgressWindow;
class QWidget;
class WorkProgress;

// Long work of a window (an add, a refresh, the start-up load, the check of a checksum file) in two
// steps: the reading runs on a thread of its own and touches nothing the window shows; once it has
// ended, the result is applied on the window's thread, where the list lives. Start returns at once.
// While the work runs the window takes no input: the blocked widget is disabled from the start, and
// when the work lasts more than a moment a progress window with a cancel appears above the blocked
// widget's window, which is then disabled whole (it still hears its close box); with no blocked
// widget the progress window is modal to the application. No event loop runs inside the
// work, so nothing the user did before can act on the list while it changes.
class BackgroundWork : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWork(QWidget* blocked = nullptr);
    // Cancels work under way and waits for its thread; its result is not applied.
    ~BackgroundWork() override;

    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Runs compute on a thread of its own, then apply on this object's thread, then emits Finished.
    // A file error that either throws is reported to the user (a cancel without a word), and apply
    // does not run after a compute that threw. Returns false, and runs nothing, while other work is
    // under way: a command never waits behind work, nor runs inside it.
    bool Start(const QString& title, std::function<void(WorkProgress&)> compute, std::function<void()> apply);
    // Whether work is under way: from Start until its result is about to be applied.
    [[nodiscard]] bool IsRunning() const { return m_running; }
    // Asks the reading to stop; the work then ends like one that met an error at the file being read.
    void Cancel();

    // Tests only: how long work runs before the progress window appears (a quarter of a second by
    // default; a negative value restores it), so a test can reach the window without making work
    // that lasts long on any machine.
    static void SetProgressDelayForTesting(int milliseconds);

signals:
    // The work has ended and its result has been applied (or its error reported).
    void Finished();
    // The work thread's last word: the reading has ended. Handled on this object's thread.
    void Computed(QPrivateSignal);

private:
    void ShowProgress();
    void OnComputed();

    QPointer<QWidget> m_blocked;
    // The blocked widget's window while the progress window stands above it.
    QPointer<QWidget> m_blockedWindow;
    QString m_title;
    QPointer<QWidget> m_focusBefore;
    QPointer<ProgressWindow> m_window;
    QTimer m_showTimer;
    QTimer m_refreshTimer;
    bool m_running = false;
    std::function<void()> m_apply;
    std::unique_ptr<WorkProgress> m_progress;
    std::exception_ptr m_failure;
    // Last, so that it is joined before anything it uses goes.
    std::jthread m_thread;
};
