#include "store/ChecksumItem.h"

#include "engine/FileChecksum.h"
#include "platform/CFile.h"
#include "platform/CFileStatus.h"

#include <utility>

ChecksumItem::ChecksumItem(QString path) : m_path(std::move(path)) {}

void ChecksumItem::SetPath(const QString& path)
{
    m_path = path;
    RefreshStatus();
    RefreshChecksum();
}

void ChecksumItem::RefreshStatus()
{
    // A failed query leaves the fresh status at zero, which is exactly what the record shows for
    // a file whose status cannot be read.
    CFileStatus status;
    static_cast<void>(CFile::GetStatus(m_path, status));
    m_modifiedTime = status.m_mtime;
}

void ChecksumItem::RefreshChecksum()
{
    FileChecksum computed = ComputeFileDigest(m_path, DigestKind::Md5, nullptr);
    if (computed.m_error)
        throw *computed.m_error;
    m_checksumText = std::move(computed.m_text);
    m_calculatedTime = computed.m_calculatedTime;
}

void ChecksumItem::SetComputed(const FileChecksum& computed)
{
    const bool changed = !m_checksumText.isEmpty() && computed.m_text != m_checksumText;
    m_previousChecksumText = changed ? std::move(m_checksumText) : QString();
    m_checksumText = computed.m_text;
    m_calculatedTime = computed.m_calculatedTime;
    m_modifiedTime = computed.m_status.m_mtime;
}
