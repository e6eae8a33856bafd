#pragma once

#include "engine/DigestKind.h"
#include "platform/CFileException.h"
#include "platform/CFileStatus.h"
#include "platform/CTime.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

class CFile;
class HeldFolder;
struct ReadMonitor;

// What reading one file gave: its checksum (MD5 for a listed file, or the digest asked for) with its status and the time it was computed,
// or that it is gone, or the error that stopped it.
struct FileChecksum {
    enum class Outcome { Computed, Gone, Failed };

    Outcome m_outcome = Outcome::Failed;
    QString m_text;
    CFileStatus m_status;
    CTime m_calculatedTime;
    // Shared, not held: most files have none, and a list of a million holds a result for each.
    std::shared_ptr<const CFileException> m_error;
};

// How a failed status of the path counts.
enum class StatusFailure {
    GoneIsDropped,  // a refresh: a file surely gone is dropped; any other failure is an error
    IsAnError,      // an add: the path must name a readable file
};

// The status of a path before it is read: found (with the status), or the reason it was not.
struct PathStatus {
    bool m_found = false;
    CFileStatus m_status;
    long m_osError = 0;
};
[[nodiscard]] PathStatus QueryPathStatus(const QString& path);
// The same, looked up relative to the path's folder, which stays open for the next path in it.
[[nodiscard]] PathStatus QueryPathStatus(const QString& path, HeldFolder& folder);

// What a path whose status query failed gives (gone, or the error), without reading; nothing when
// the status was found and the file is to be read.
[[nodiscard]] std::optional<FileChecksum> OutcomeWithoutReading(const QString& path, const PathStatus& before,
                                                                StatusFailure statusFailure);
// A checksum computed now, of the file as it stood with that status.
[[nodiscard]] FileChecksum ComputedChecksum(const std::string& text, const CFileStatus& statusAfter);
[[nodiscard]] FileChecksum FailedChecksum(const CFileException& error);

// The checksum of a file open for reading, read until two statuses around a read agree
// (DigestUnchangingFile), with the status after it. Throws CFileException.
[[nodiscard]] FileChecksum ChecksumOfOpenFile(CFile& file, const QString& path, DigestKind kind, ReadMonitor* monitor);
// The file's checksum and its status after the read, given its status before (QueryPathStatus), so
// the path is looked up once for the status and once to open it. Safe to call on any thread.
[[nodiscard]] FileChecksum ComputeFileChecksum(const QString& path, const PathStatus& before,
                                               StatusFailure statusFailure, ReadMonitor* monitor,
                                               DigestKind kind = DigestKind::Md5);
// The digest of the file at path, which must name a readable file, read as a listed file is read.
// With a monitor, its bytes are counted there and a cancel stops the read (the error then says
// cancelled). Safe to call on any thread.
[[nodiscard]] FileChecksum ComputeFileDigest(const QString& path, DigestKind kind, ReadMonitor* monitor);
