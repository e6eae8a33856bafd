/*
 * Keeps one record's checksum across reads. Before each new read's values are stored, the previous
 * read's values move to the before slot. This way every comparison judges this read against the
 * one before it, or against the settings file's values when the file has not yet been read in this
 * run. A record without a digest has no values of this run.
 */
#include "store/ChecksumItem.h"

#include "engine/FileChecksum.h"

#include <utility>

ChecksumItem::ChecksumItem(QString path) : m_path(std::move(path)) {}

ChecksumItem::ChecksumItem(QString path, const std::optional<SeenChecksum>& stored)
    : m_path(std::move(path)), m_seenBefore(stored.value_or(SeenChecksum())), m_hasSeenBefore(stored.has_value())
{
}

void ChecksumItem::SetComputed(const FileChecksum& computed)
{
    // This must come before the fields change, because it saves the previous read's values and the
    // comparison below needs those rather than this read's.
    KeepSeenNowAsBefore();
    const std::optional<SeenChecksum::Digest> digest = DigestOfText(computed.m_text);
    m_hasDigest = digest.has_value();
    m_digest = digest.value_or(SeenChecksum::Digest{});
    m_calculatedTime = computed.m_calculatedTime;
    m_modifiedTime = computed.m_status.m_mtime;
    m_modifiedNanoseconds = static_cast<std::int32_t>(computed.m_status.m_mtimeNanoseconds);
    m_size = computed.m_status.m_size;
    const std::optional<SeenChecksum> now = GetSeenNow();
    // A text that yields no digest leaves nothing to compare, so the record counts as not read.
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

QString ChecksumItem::GetChecksumText() const
{
    return m_hasDigest ? TextOfDigest(m_digest) : QString();
}

std::optional<SeenChecksum> ChecksumItem::GetSeenNow() const
{
    if (!m_hasDigest)
        return std::nullopt;
    return SeenChecksum{m_digest, m_size, m_modifiedTime, m_calculatedTime, m_modifiedNanoseconds};
}

std::optional<SeenChecksum> ChecksumItem::GetLastSeen() const
{
    // This run's values win over stored ones; a record never read and never stored gives nothing
    // to save.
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
    m_hasDigest = false;
    m_calculatedTime = CTime();
    m_modifiedTime = CTime();
    m_modifiedNanoseconds = 0;
    m_size = 0;
}
