#include "ui/BackgroundWork.h"

#include "store/WorkProgress.h"
#include "ui/ProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

namespace {

// Short work shows nothing; anything longer than this shows its progress.
constexpr int kProgressDelayMs = 250;
constexpr int kProgressRefreshMs = 100;
int g_progressDelayMs = kProgressDelayMs;

bool g_running = false;

// Holds back every user input meant for anything but the progress window, so that no click made
// during the work acts on rows the user has not seen yet. Esc and a window's close box become a
// request to stop the work and then close that window.
class InputBlocker : public QObject {
public:
    InputBlocker(WorkProgress& progress, QPointer<ProgressWindow>& window) : m_progress(progress), m_window(window) {}

    std::vector<QPointer<QWidget>> m_closeAfterwards;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            if (IsInProgressWindow(watched))
                return false;
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                StopAndClose(watched);
            return true;
        case QEvent::Close:
            if (IsInProgressWindow(watched) || !watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow())
                return false;
            StopAndClose(watched);
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    bool IsInProgressWindow(QObject* watched) const
    {
        return m_window && watched->isWidgetType()
               && (watched == m_window || m_window->isAncestorOf(static_cast<QWidget*>(watched)));
    }

    void StopAndClose(QObject* watched)
    {
        m_progress.Cancel();
        if (watched->isWidgetType())
            m_closeAfterwards.emplace_back(static_cast<QWidget*>(watched)->window());
    }

    WorkProgress& m_progress;
    QPointer<ProgressWindow>& m_window;
};

} // namespace

void RunInBackground(const std::function<void()>& work)
{
    WorkProgress progress;
    const ActiveWorkScope scope(progress);
    QPointer<ProgressWindow> window;
    InputBlocker blocker(progress, window);
    qApp->installEventFilter(&blocker);
    const bool wasRunning = std::exchange(g_running, true);

    QEventLoop loop;
    std::exception_ptr failure;
    std::jthread thread([&] {
        // Named, so that people and tools can tell the work from the window's own threads.
        ::pthread_setname_np(::pthread_self(), "quillet-work");
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QTimer showTimer;
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, &loop, [&] {
        window = new ProgressWindow(progress, QApplication::activeWindow());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
    });
    QTimer refreshTimer;
    QObject::connect(&refreshTimer, &QTimer::timeout, &loop, [&] {
        if (window)
            window->Update();
    });
    showTimer.start(g_progressDelayMs);
    refreshTimer.start(kProgressRefreshMs);

    loop.exec();
    thread.join();

    showTimer.stop();
    refreshTimer.stop();
    delete window.data();
    qApp->removeEventFilter(&blocker);
    g_running = wasRunning;
    for (const QPointer<QWidget>& toClose : blocker.m_closeAfterwards) {
        if (toClose)
            QMetaObject::invokeMethod(toClose, &QWidget::close, Qt::QueuedConnection);
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool IsBackgroundWorkRunning()
{
    return g_running;
}

void SetProgressDelayForTesting(int milliseconds)
{
    g_progressDelayMs = milliseconds < 0 ? kProgressDelayMs : milliseconds;
}
