#include "ui/BackgroundWork.h"

#include "engine/WorkProgress.h"
#include "ui/MessageService.h"
#include "ui/ProgressWindow.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

#include <pthread.h>

namespace {

// Short work shows nothing; anything longer than this shows its progress.
constexpr int kProgressDelayMs = 250;
constexpr int kProgressRefreshMs = 100;
int g_progressDelayMs = kProgressDelayMs;

}  // namespace

BackgroundWork::BackgroundWork(QWidget* blocked) : m_blocked(blocked)
{
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &BackgroundWork::ShowProgress);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        if (m_window)
            m_window->Update();
    });
    // The connection, and the call it holds, is made here on the window's thread: the work thread
    // then hands over nothing of its own that this thread reads before it joins that thread. Qt's
    // event queue orders the two threads by locks that ThreadSanitizer cannot see; the join by one
    // it can.
    connect(this, &BackgroundWork::Computed, this, &BackgroundWork::OnComputed, Qt::QueuedConnection);
}

BackgroundWork::~BackgroundWork()
{
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
    delete m_window.data();
}

bool BackgroundWork::Start(const QString& title, std::function<void(WorkProgress&)> compute,
                           std::function<void()> apply)
{
    if (m_running)
        return false;
    m_running = true;
    m_apply = std::move(apply);
    m_progress = std::make_unique<WorkProgress>();
    m_failure = nullptr;
    if (m_blocked) {
        m_focusBefore = QApplication::focusWidget();
        m_blocked->setEnabled(false);
    }
    m_title = title;

    m_thread = std::jthread([this, compute = std::move(compute)] {
        // Named, so that people and tools can tell the work from the window's own threads.
        ::pthread_setname_np(::pthread_self(), "quillet-work");
        try {
            compute(*m_progress);
        } catch (...) {
            m_failure = std::current_exception();
        }
        emit Computed(QPrivateSignal());
    });
    m_showTimer.start(g_progressDelayMs);
    m_refreshTimer.start(kProgressRefreshMs);
    return true;
}

void BackgroundWork::Cancel()
{
    if (m_running && m_progress)
        m_progress->Cancel();
}

void BackgroundWork::ShowProgress()
{
    m_window = new ProgressWindow(*m_progress, m_title);
    QWidget* owner = m_blocked ? m_blocked->window() : nullptr;
    if (owner == nullptr) {
        m_window->setWindowModality(Qt::ApplicationModal);
        m_window->show();
        return;
    }
    // Not modal: the toolkit drops the window system's close of a window that a modal one blocks,
    // and the owner's close box must stop the work and then close the owner. The owner is disabled
    // instead, which keeps its input from it and lets its close through. The progress window is no
    // child of it, which would disable it too, but stands above it and in its middle.
    m_blockedWindow = owner;
    owner->setEnabled(false);
    m_window->winId();
    m_window->windowHandle()->setTransientParent(owner->windowHandle());
    m_window->adjustSize();
    m_window->move(owner->geometry().center() - m_window->rect().center());
    m_window->show();
}

void BackgroundWork::OnComputed()
{
    m_thread.join();
    m_showTimer.stop();
    m_refreshTimer.stop();
    delete m_window.data();
    if (m_blockedWindow)
        m_blockedWindow->setEnabled(true);
    m_blockedWindow = nullptr;
    if (m_blocked) {
        m_blocked->setEnabled(true);
        if (m_focusBefore)
            m_focusBefore->setFocus();
    }
    m_running = false;

    const std::function<void()> apply = std::exchange(m_apply, {});
    const std::exception_ptr failure = std::exchange(m_failure, nullptr);
    MessageService::ReportFileErrorsOf([&] {
        if (failure)
            std::rethrow_exception(failure);
        apply();
    });
    emit Finished();
}

void BackgroundWork::SetProgressDelayForTesting(int milliseconds)
{
    g_progressDelayMs = milliseconds < 0 ? kProgressDelayMs : milliseconds;
}
