#include "store/ChecksumItem.h"

#include "engine/FileChecksum.h"

#include <utility>

ChecksumItem::ChecksumItem(QString path) : m_path(std::move(path)) {}

void ChecksumItem::SetComputed(const FileChecksum& computed)
{
    const bool changed = !m_checksumText.isEmpty() && computed.m_text != m_checksumText;
    m_previousChecksumText = changed ? std::move(m_checksumText) : QString();
    m_checksumText = computed.m_text;
    m_calculatedTime = computed.m_calculatedTime;
    m_modifiedTime = computed.m_status.m_mtime;
}
