#pragma once

#include "platform/CTime.h"

#include <QString>

#include <cstdint>

struct FileChecksum;

// One listed file: its path, its MD5 text, its last-write time at the last status refresh, and
// when the checksum was last computed.
class ChecksumItem {
public:
    ChecksumItem() = default;
    // A record that carries only its path, as the settings file's load makes it.
    explicit ChecksumItem(QString path);

    // Takes a checksum computed elsewhere (on another thread): its text, time and the file's status.
    // When it replaces a checksum by a different one, the one replaced is kept as the previous
    // checksum; otherwise there is none from then on.
    void SetComputed(const FileChecksum& computed);

    [[nodiscard]] const QString& GetPath() const { return m_path; }
    [[nodiscard]] QString GetChecksumText() const { return m_checksumText; }
    [[nodiscard]] CTime GetModifiedTime() const { return m_modifiedTime; }
    [[nodiscard]] CTime GetCalculatedTime() const { return m_calculatedTime; }
    // The checksum that the last SetComputed replaced by a different one; empty when it changed
    // nothing. It lives as long as the record and is never stored.
    [[nodiscard]] QString GetPreviousChecksumText() const { return m_previousChecksumText; }

private:
    QString m_path;
    QString m_checksumText;
    QString m_previousChecksumText;
    CTime m_modifiedTime;
    CTime m_calculatedTime;
};
