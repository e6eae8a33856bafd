/*
 * Keeps the work's current file and digest list behind one mutex, so work threads set them while
 * the user-interface thread reads copies.
 */
#include "engine/WorkProgress.h"

#include <algorithm>
#include <utility>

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

void WorkProgress::SetDigests(const std::vector<DigestKind>& kinds)
{
    std::vector<DigestKind> distinct;
    // Walking kAllDigestKinds keeps each kind once, in that order, however often or in whatever
    // order kinds names it.
    for (const DigestKind kind : kAllDigestKinds) {
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            distinct.push_back(kind);
    }
    const std::lock_guard lock(m_mutex);
    m_digests = std::move(distinct);
}

std::vector<DigestKind> WorkProgress::GetDigests() const
{
    const std::lock_guard lock(m_mutex);
    return m_digests;
}
