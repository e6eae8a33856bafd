#include "engine/WorkProgress.h"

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
