/*
 * Builds file errors: the constructor composes the what() text once, and ThrowOsError maps an
 * errno value to a cause through OsErrorToCause before throwing.
 */
#include "platform/CFileException.h"

#include <cerrno>
#include <cstring>
#include <utility>

CFileException::CFileException(int cause, long osError, QString fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName))
{
    m_what = "file error " + std::to_string(m_cause);
    // Only a code from the system gets its strerror text; -1, a refusal made by the program
    // itself, adds none.
    if (m_lOsError >= 0)
        m_what += std::string(" (") + std::strerror(static_cast<int>(m_lOsError)) + ")";
    m_what += ": " + m_strFileName.toStdString();
}

int CFileException::OsErrorToCause(long osError)
{
    // Several errno values share a cause, and any value not listed here, such as EEXIST, falls to
    // genericException.
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EIO:
    case ENXIO:
        return hardIO;
    // EWOULDBLOCK is what a refused lock attempt reports, so it reads as a sharing violation.
    case EWOULDBLOCK:
    case ETXTBSY:
    case EBUSY:
        return sharingViolation;
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(long osError, const QString& fileName)
{
    throw CFileException(OsErrorToCause(osError), osError, fileName);
}

const char* CFileException::what() const noexcept
{
    return m_what.c_str();
}
