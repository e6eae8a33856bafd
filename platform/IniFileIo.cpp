#include "platform/IniFileIo.h"

#include "platform/CFile.h"
#include "platform/CFileException.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <memory>

namespace {

std::unique_ptr<CFile> OpenIfExists(const QString& path)
{
    try {
        return std::make_unique<CFile>(path, CFile::modeRead | CFile::typeBinary);
    } catch (const CFileException& error) {
        if (error.m_lOsError == ENOENT)
            return nullptr;
        throw;
    }
}

// errno names the reason when a system call failed last; Qt's own refusals leave it at 0.
[[noreturn]] void ThrowSaveError(const QSaveFile& file, const QString& path, int causeWithoutOsError)
{
    const int osError = errno;
    if (osError != 0)
        CFileException::ThrowOsError(osError, path);
    const int cause = file.error() == QFileDevice::ResourceError ? CFileException::diskFull : causeWithoutOsError;
    throw CFileException(cause, -1, path);
}

} // namespace

IniFile ReadIniFile(const QString& path)
{
    const std::unique_ptr<CFile> file = OpenIfExists(path);
    if (!file)
        return IniFile();

    constexpr unsigned kPiece = 1U << 20;
    QByteArray bytes;
    bytes.reserve(QFileInfo(path).size() + kPiece);
    for (;;) {
        const qsizetype filled = bytes.size();
        bytes.resize(filled + kPiece);
        const unsigned n = file->Read(bytes.data() + filled, kPiece);
        bytes.resize(filled + n);
        if (n == 0)
            break;
    }
    return IniFile::Parse(bytes);
}

void WriteIniFile(const QString& path, const IniFile& ini)
{
    const QByteArray bytes = ini.Serialize();
    QSaveFile file(path);
    file.setDirectWriteFallback(true);

    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        ThrowSaveError(file, path, CFileException::accessDenied);
    errno = 0;
    if (file.write(bytes) != bytes.size())
        ThrowSaveError(file, path, CFileException::hardIO);
    errno = 0;
    if (!file.commit())
        ThrowSaveError(file, path, CFileException::hardIO);
}
