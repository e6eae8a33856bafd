/*
 * Turns a path and its earlier queried status into a FileChecksum. A status failure becomes Gone
 * or an error, and otherwise the file is opened and digested. A CFileException thrown while
 * opening or reading is kept in m_error rather than passed on.
 */
#include "store/FileChecksum.h"

#include "engine/FileDigest.h"
#include "platform/CFile.h"

PathStatus QueryPathStatus(const QString& path)
{
    PathStatus status;
    status.m_found = CFile::GetStatus(path, status.m_status, status.m_osError);
    return status;
}

FileChecksum ComputeFileChecksum(const QString& path, const PathStatus& before, StatusFailure statusFailure,
                                 ReadMonitor* monitor, DigestKind kind)
{
    FileChecksum result;
    if (!before.m_found) {
        const long osError = before.m_osError;
        // A vanished path is Gone only when the caller asked for such paths to be dropped; under
        // IsAnError it falls through and is reported like any other status failure.
        if (statusFailure == StatusFailure::GoneIsDropped && CFile::IsGone(osError)) {
            result.m_outcome = FileChecksum::Outcome::Gone;
            return result;
        }
        // A negative osError has no OS cause to map, so it is reported as badPath with -1;
        // otherwise the cause is derived from the OS error.
        result.m_error = osError < 0 ? CFileException(CFileException::badPath, -1, path)
                                     : CFileException(CFileException::OsErrorToCause(osError), osError, path);
        return result;
    }
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, before.m_status);
        // The status kept is that of the bytes just read, which the checksum found unchanged.
        const std::string text = DigestUnchangingFile(file, path, kind, monitor, &result.m_status);
        result.m_text = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        result.m_calculatedTime = CTime::GetCurrentTime();
        result.m_outcome = FileChecksum::Outcome::Computed;
    } catch (const CFileException& error) {
        result.m_error = error;
    }
    return result;
}

FileChecksum ComputeFileDigest(const QString& path, DigestKind kind, ReadMonitor* monitor)
{
    // Queries the status just before reading, and any status failure becomes an error, so this
    // never returns Gone.
    return ComputeFileChecksum(path, QueryPathStatus(path), StatusFailure::IsAnError, monitor, kind);
}
