/*
 * Turns one file into a FileChecksum: its status up front, whether it needs reading at all, the
 * read under a shared lock, and the shaping of text, status or error into a result.
 * ComputeFileChecksum chains these steps in that order. FileLanes calls the same smaller pieces,
 * so its files get the same outcomes.
 */
#include "engine/FileChecksum.h"

#include "engine/FileDigest.h"
#include "platform/CFile.h"

PathStatus QueryPathStatus(const QString& path)
{
    PathStatus status;
    // The returned flag fills m_found: on success m_status holds the status, otherwise m_osError
    // holds the reason.
    status.m_found = CFile::GetStatus(path, status.m_status, status.m_osError);
    return status;
}

PathStatus QueryPathStatus(const QString& path, HeldFolder& folder)
{
    PathStatus status;
    status.m_found = CFile::GetStatus(path, folder, status.m_status, status.m_osError);
    return status;
}

std::optional<FileChecksum> OutcomeWithoutReading(const QString& path, const PathStatus& before,
                                                  StatusFailure statusFailure)
{
    if (before.m_found)
        return std::nullopt;
    FileChecksum result;
    const long osError = before.m_osError;
    // Only a refresh drops a file, and only when the error says it is gone; any other failure, and
    // any failure in an add, becomes an error.
    if (statusFailure == StatusFailure::GoneIsDropped && CFile::IsGone(osError)) {
        result.m_outcome = FileChecksum::Outcome::Gone;
        return result;
    }
    // A negative osError carries no system code, so the path is reported as bad; otherwise the
    // cause is mapped from the system code.
    result.m_error = std::make_shared<const CFileException>(
        osError < 0 ? CFileException(CFileException::badPath, -1, path)
                    : CFileException(CFileException::OsErrorToCause(osError), osError, path));
    return result;
}

FileChecksum ComputedChecksum(const std::string& text, const CFileStatus& statusAfter)
{
    FileChecksum result;
    // The digest text's bytes are taken one for one as Latin-1 characters.
    result.m_text = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    result.m_status = statusAfter;
    // The time is taken after the read has finished, when the result is built.
    result.m_calculatedTime = CTime::GetCurrentTime();
    result.m_outcome = FileChecksum::Outcome::Computed;
    return result;
}

FileChecksum FailedChecksum(const CFileException& error)
{
    FileChecksum result;
    result.m_error = std::make_shared<const CFileException>(error);
    return result;
}

FileChecksum ChecksumOfOpenFile(CFile& file, const QString& path, DigestKind kind, ReadMonitor* monitor)
{
    // The status kept is that of the bytes just read, which the checksum found unchanged.
    CFileStatus after;
    const std::string text = DigestUnchangingFile(file, path, kind, monitor, &after);
    return ComputedChecksum(text, after);
}

FileChecksum ComputeFileChecksum(const QString& path, const PathStatus& before, StatusFailure statusFailure,
                                 ReadMonitor* monitor, DigestKind kind)
{
    if (std::optional<FileChecksum> outcome = OutcomeWithoutReading(path, before, statusFailure))
        return std::move(*outcome);
    try {
        // The status found before is handed to the open along with the path; any CFileException
        // from the open or the read becomes a Failed result instead of escaping.
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, before.m_status);
        return ChecksumOfOpenFile(file, path, kind, monitor);
    } catch (const CFileException& error) {
        return FailedChecksum(error);
    }
}

FileChecksum ComputeFileDigest(const QString& path, DigestKind kind, ReadMonitor* monitor)
{
    // Queries the status afresh and uses IsAnError, so a missing file is reported as an error and
    // never dropped as gone.
    return ComputeFileChecksum(path, QueryPathStatus(path), StatusFailure::IsAnError, monitor, kind);
}
