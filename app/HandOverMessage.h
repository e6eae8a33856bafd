#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <cstdint>

// The message in which a second program hands its paths to the one that holds the list: a tag, the
// number of paths, then each path's length and bytes (the file name's own bytes), lengths and the
// number as 32-bit big-endian values. Its bounds keep a hostile sender from making the receiver hold
// much: every path that a command line can carry fits, a path of a megabyte does not.
namespace HandOverMessage {

inline constexpr std::uint32_t kMaxPaths = 1'000'000;
inline constexpr std::uint32_t kMaxPathBytes = 256 * 1024;
inline constexpr qsizetype kMaxMessageBytes = 64 * 1024 * 1024;

// The message for the paths; empty when they are beyond the bounds.
[[nodiscard]] QByteArray Encode(const QStringList& paths);

}  // namespace HandOverMessage

// Reads one message from bytes as they arrive, without holding more than the bounds allow.
class HandOverMessageReader {
public:
    enum class State { NeedMore, Complete, Invalid };

    // Takes the next bytes; once Complete or Invalid, further bytes make it Invalid.
    State Feed(QByteArrayView bytes);
    [[nodiscard]] State GetState() const { return m_state; }
    // Why the message was refused, for the diagnostic line.
    [[nodiscard]] const char* GetRefusal() const { return m_refusal; }
    [[nodiscard]] const QStringList& GetPaths() const { return m_paths; }

private:
    State ReadPending();
    State Refuse(const char* why);
    [[nodiscard]] bool TakeNumber(std::uint32_t& number);

    QByteArray m_pending;
    qsizetype m_offset = 0;  // where the unread bytes of m_pending begin
    qsizetype m_received = 0;
    bool m_tagSeen = false;
    bool m_countSeen = false;
    std::uint32_t m_count = 0;
    std::int64_t m_pathLength = -1;  // the length of the path being read, -1 before its length
    QStringList m_paths;
    State m_state = State::NeedMore;
    const char* m_refusal = "";
};
