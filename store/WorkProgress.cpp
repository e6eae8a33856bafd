/*
 * Keeps the current file under a mutex for readers on other threads, and publishes one
 * WorkProgress process-wide through an atomic pointer that scopes set and restore.
 */
#include "store/WorkProgress.h"

namespace {

std::atomic<WorkProgress*> g_activeWork{nullptr};

} // namespace

void WorkProgress::SetCurrentFile(const QString& path)
{
    const std::lock_guard lock(m_mutex);
    m_currentFile = path;
}

QString WorkProgress::GetCurrentFile() const
{
    const std::lock_guard lock(m_mutex);
    return m_currentFile;
}

WorkProgress* GetActiveWork()
{
    return g_activeWork.load();
}

ActiveWorkScope::ActiveWorkScope(WorkProgress& work) : m_previous(g_activeWork.exchange(&work)) {}

// Restoring the saved pointer lets scopes nest, provided they end in reverse order.
ActiveWorkScope::~ActiveWorkScope()
{
    g_activeWork.store(m_previous);
}
