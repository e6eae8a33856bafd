#include "store/ChecksumItem.h"

#include "engine/CMD5Checksum.h"
#include "platform/CFile.h"
#include "platform/CFileStatus.h"
#include "store/FileChecksum.h"

#include <string>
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
    m_size = status.m_size;
}

void ChecksumItem::RefreshChecksum()
{
    const std::string text = CMD5Checksum::ChecksumFile(m_path);
    QString checksumText = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    m_checksumText = std::move(checksumText);
    m_calculatedTime = CTime::GetCurrentTime();
}

void ChecksumItem::SetComputed(const FileChecksum& computed)
{
    const bool changed = !m_checksumText.isEmpty() && computed.m_text != m_checksumText;
    m_previousChecksumText = changed ? std::move(m_checksumText) : QString();
    m_checksumText = computed.m_text;
    m_calculatedTime = computed.m_calculatedTime;
    m_modifiedTime = computed.m_status.m_mtime;
    m_size = computed.m_status.m_size;
}
