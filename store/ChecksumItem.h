#pragma once

#include "platform/CTime.h"
#include "store/RecordState.h"
#include "store/SeenChecksum.h"

#include <QString>

#include <cstdint>
#include <optional>

struct FileChecksum;

// One listed file: its path, its MD5 text, its last-write time and size at the last read, when the
// checksum was last computed, and what that read found against what was seen of the file before.
class ChecksumItem {
public:
    ChecksumItem() = default;
    // A record that carries only its path, as an add makes it before the read.
    explicit ChecksumItem(QString path);
    // A record as the settings file's load makes it: its path and what the last stored read saw.
    ChecksumItem(QString path, const std::optional<SeenChecksum>& stored);

    // Takes a checksum computed elsewhere (on another thread): its text, time and the file's status.
    // The values of the read before, if any, become the ones it is compared with (GetSeenBefore), and
    // the state says what the comparison found.
    void SetComputed(const FileChecksum& computed);
    // The file is not there. The record stays, without a checksum of this run: what was seen of the
    // file last is kept (GetSeenBefore) and saved.
    void SetNotFound();
    // The file was not read (it could not be, or the read was cancelled): the record keeps its path
    // and what was seen before, and nothing is compared.
    void SetNotRead();

    [[nodiscard]] const QString& GetPath() const { return m_path; }
    // Empty when the file has not been read in this run.
    [[nodiscard]] QString GetChecksumText() const;
    [[nodiscard]] CTime GetModifiedTime() const { return m_modifiedTime; }
    [[nodiscard]] CTime GetCalculatedTime() const { return m_calculatedTime; }
    [[nodiscard]] RecordState GetState() const { return m_state; }
    // What the state was judged against: the values seen at the read before in this run, else those
    // stored in the settings file. Null when there are none.
    [[nodiscard]] const SeenChecksum* GetSeenBefore() const { return m_hasSeenBefore ? &m_seenBefore : nullptr; }
    // What this run's last read saw; nothing when the file has not been read in this run.
    [[nodiscard]] std::optional<SeenChecksum> GetSeenNow() const;
    // What the settings file keeps of the record: what was seen last, in this run or before it.
    [[nodiscard]] std::optional<SeenChecksum> GetLastSeen() const;

private:
    // The values of this run's read become the ones the next read is compared with.
    void KeepSeenNowAsBefore();
    // KeepSeenNowAsBefore, and no values of this run from then on.
    void KeepOnlyWhatWasSeenBefore();

    // A list of a million records keeps these in each: the checksum is held as its 16 bytes (its text
    // is made when asked for), and the small fields come last, where they share one word.
    QString m_path;
    SeenChecksum::Digest m_digest{};
    CTime m_modifiedTime;
    CTime m_calculatedTime;
    std::uint64_t m_size = 0;
    SeenChecksum m_seenBefore;
    std::int32_t m_modifiedNanoseconds = 0;
    RecordState m_state = RecordState::NotRead;
    bool m_hasDigest = false;
    bool m_hasSeenBefore = false;
};
