#include "ui/HandedOverPaths.h"

#include "ui/CQuilletDlg.h"

#include <QApplication>

#include <utility>

HandedOverPaths::HandedOverPaths(CQuilletDlg& window) : m_window(window)
{
    // A message box or a dialog above the window ends without a signal to this object: it is
    // looked for again until it has gone.
    constexpr int kRetryMs = 100;
    m_retry.setInterval(kRetryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &HandedOverPaths::AddWhenIdle);
    connect(&m_window.Pane().Work(), &BackgroundWork::Finished, this, &HandedOverPaths::AddWhenIdle);
}

void HandedOverPaths::Add(const QStringList& paths)
{
    m_waiting += paths;
    if (m_window.isVisible()) {
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
        m_window.raise();
        m_window.activateWindow();
    }
    AddWhenIdle();
}

void HandedOverPaths::AddWhenIdle()
{
    if (m_waiting.isEmpty())
        return;
    const QWidget* modal = QApplication::activeModalWidget();
    if (!m_window.isVisible() || m_window.Pane().Work().IsRunning() || (modal != nullptr && modal != &m_window)) {
        m_retry.start();
        return;
    }
    m_window.Pane().OnDropFiles(std::exchange(m_waiting, {}));
}
