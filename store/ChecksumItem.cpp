#include "store/ChecksumItem.h"

#include "engine/FileChecksum.h"

#include <utility>

ChecksumItem::ChecksumItem(QString path) : m_path(std::move(path)) {}

ChecksumItem::ChecksumItem(QString path, const std::optional<SeenChecksum>& stored)
    : m_path(std::move(path)), m_hasSeenBefore(stored.has_value()), m_seenBefore(stored.value_or(SeenChecksum()))
{
}

void ChecksumItem::SetComputed(const FileChecksum& computed)
{
    KeepSeenNowAsBefore();
    m_checksumText = computed.m_text;
    m_calculatedTime = computed.m_calculatedTime;
    m_modifiedTime = computed.m_status.m_mtime;
    m_modifiedNanoseconds = static_cast<std::int32_t>(computed.m_status.m_mtimeNanoseconds);
    m_size = computed.m_status.m_size;
    const std::optional<SeenChecksum> now = GetSeenNow();
    m_state = now ? CompareWithSeen(GetSeenBefore(), *now) : RecordState::NotRead;
}

void ChecksumItem::SetNotFound()
{
    KeepOnlyWhatWasSeenBefore();
    m_state = RecordState::NotFound;
}

void ChecksumItem::SetNotRead()
{
    KeepOnlyWhatWasSeenBefore();
    m_state = RecordState::NotRead;
}

std::optional<SeenChecksum> ChecksumItem::GetSeenNow() const
{
    const std::optional<SeenChecksum::Digest> digest = DigestOfText(m_checksumText);
    if (!digest)
        return std::nullopt;
    return SeenChecksum{*digest, m_size, m_modifiedTime, m_calculatedTime, m_modifiedNanoseconds};
}

std::optional<SeenChecksum> ChecksumItem::GetLastSeen() const
{
    if (std::optional<SeenChecksum> now = GetSeenNow())
        return now;
    if (m_hasSeenBefore)
        return m_seenBefore;
    return std::nullopt;
}

void ChecksumItem::KeepSeenNowAsBefore()
{
    if (const std::optional<SeenChecksum> now = GetSeenNow()) {
        m_seenBefore = *now;
        m_hasSeenBefore = true;
    }
}

void ChecksumItem::KeepOnlyWhatWasSeenBefore()
{
    KeepSeenNowAsBefore();
    m_checksumText.clear();
    m_calculatedTime = CTime();
    m_modifiedTime = CTime();
    m_modifiedNanoseconds = 0;
    m_size = 0;
}
