/*
 * Builds the hand-over message from a list of paths and reads one back from bytes arriving in
 * pieces. Encode writes the tag, the count, then each path's length and bytes, and gives up with
 * an empty array once any bound is passed. HandOverMessageReader::Feed adds each arrival to a
 * buffer, and ReadPending takes the tag, the count and whole paths as far as the buffered bytes
 * reach. The reader's fields record where it stopped, so the next Feed resumes there. Refuse
 * empties everything and leaves the reader Invalid for good.
 */
#include "app/HandOverMessage.h"

#include "platform/FileSystemPath.h"

#include <QtEndian>

namespace {

constexpr QByteArrayView kTag = "QUILLET-PATHS-1\n";

void AppendNumber(QByteArray& message, std::uint32_t number)
{
    char bytes[4];
    qToBigEndian(number, bytes);
    message.append(bytes, sizeof bytes);
}

}  // namespace

QByteArray HandOverMessage::Encode(const QStringList& paths)
{
    if (paths.size() > static_cast<qsizetype>(kMaxPaths))
        return {};
    QByteArray message(kTag.data(), kTag.size());
    // For the paths "a" and "bc" the message is 16 tag bytes, 4 count bytes, then 4+1 and 4+2,
    // which makes 31 bytes.
    AppendNumber(message, static_cast<std::uint32_t>(paths.size()));
    for (const QString& path : paths) {
        const QByteArray bytes = EncodeFileName(path);
        if (bytes.size() > static_cast<qsizetype>(kMaxPathBytes))
            return {};
        AppendNumber(message, static_cast<std::uint32_t>(bytes.size()));
        message.append(bytes);
        // The total is checked after each path is appended, so the message is never more than one
        // path past the bound before it is dropped.
        if (message.size() > kMaxMessageBytes)
            return {};
    }
    return message;
}

HandOverMessageReader::State HandOverMessageReader::Refuse(const char* why)
{
    m_refusal = why;
    m_pending.clear();
    m_offset = 0;
    m_paths.clear();
    return m_state = State::Invalid;
}

bool HandOverMessageReader::TakeNumber(std::uint32_t& number)
{
    // With fewer than four unread bytes nothing is taken and m_offset stays put, so a later
    // arrival can complete the number.
    if (m_pending.size() - m_offset < 4)
        return false;
    number = qFromBigEndian<std::uint32_t>(m_pending.constData() + m_offset);
    m_offset += 4;
    return true;
}

HandOverMessageReader::State HandOverMessageReader::Feed(QByteArrayView bytes)
{
    if (m_state == State::Invalid)
        return m_state;
    if (m_state == State::Complete)
        return bytes.isEmpty() ? m_state : Refuse("bytes after the end of the message");
    m_received += bytes.size();
    // m_received counts every byte ever fed, not just those still buffered, so the bound covers
    // the whole message.
    if (m_received > HandOverMessage::kMaxMessageBytes)
        return Refuse("message too long");
    m_pending.append(bytes);
    const State state = ReadPending();
    // What was read leaves the buffer once per arrival, not once per path.
    if (state == State::NeedMore) {
        m_pending.remove(0, m_offset);
        m_offset = 0;
    }
    return state;
}

HandOverMessageReader::State HandOverMessageReader::ReadPending()
{

    if (!m_tagSeen) {
        // Only the part of the tag received so far is compared: "QX" is refused after two bytes,
        // while "QUI" waits for more.
        const qsizetype compared = std::min(m_pending.size(), kTag.size());
        if (QByteArrayView(m_pending).first(compared) != kTag.first(compared))
            return Refuse("not a message of this program");
        if (m_pending.size() < kTag.size())
            return m_state;
        m_offset = kTag.size();
        m_tagSeen = true;
    }
    if (!m_countSeen) {
        if (!TakeNumber(m_count))
            return m_state;
        if (m_count > HandOverMessage::kMaxPaths)
            return Refuse("too many paths");
        m_countSeen = true;
    }
    // Paths are taken one by one as they complete, so the bytes held never exceed one path.
    while (m_paths.size() < static_cast<qsizetype>(m_count)) {
        if (m_pathLength < 0) {
            std::uint32_t length = 0;
            if (!TakeNumber(length))
                return m_state;
            if (length > HandOverMessage::kMaxPathBytes)
                return Refuse("path too long");
            m_pathLength = length;
        }
        // m_pathLength stays set across arrivals, so a length whose bytes have not all come yet is
        // never read twice.
        if (m_pending.size() - m_offset < m_pathLength)
            return m_state;
        m_paths.append(DecodeFileName(QByteArrayView(m_pending).sliced(m_offset, m_pathLength)));
        m_offset += m_pathLength;
        m_pathLength = -1;
    }
    // Bytes left over after the last path, even within the same arrival, refuse the message.
    if (m_offset != m_pending.size())
        return Refuse("bytes after the end of the message");
    return m_state = State::Complete;
}
