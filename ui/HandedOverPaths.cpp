#include "ui/HandedOverPaths.h"

#include "ui/CQuilletDlg.h"

#include <QApplication>

#include <cstdio>
#include <utility>

HandedOverPaths::HandedOverPaths(CQuilletDlg& window, bool diagnostics) : m_window(window), m_diagnostics(diagnostics)
{
    // A message box or a dialog above the window ends without a signal to this object: it is
    // looked for again until it has gone.
    constexpr int kRetryMs = 100;
    m_retry.setInterval(kRetryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &HandedOverPaths::AddWhenIdle);
    connect(&m_window.Pane().Work(), &BackgroundWork::Finished, this, &HandedOverPaths::OnWorkFinished);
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
    m_adding = m_waiting.size();
    m_window.Pane().OnDropFiles(std::exchange(m_waiting, {}));
    // An add refused before any file was read (its error already reported) ends here; one under
    // way ends when the window's work finishes.
    if (!m_window.Pane().Work().IsRunning())
        ReportAddEnded();
}

void HandedOverPaths::OnWorkFinished()
{
    // The window's work may have been another command's, started before these paths arrived.
    if (m_adding > 0)
        ReportAddEnded();
    AddWhenIdle();
}

void HandedOverPaths::ReportAddEnded()
{
    if (m_diagnostics)
        std::fprintf(stderr, "quillet: handed-over paths: add ended (%lld)\n", static_cast<long long>(m_adding));
    m_adding = 0;
}
