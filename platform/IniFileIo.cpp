/*
 * Reads the settings file's bytes, with a missing file giving none, then parses them and turns an
 * unreadable encoding into a CFileException naming the path.
 */
#include "platform/IniFileIo.h"

#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/WholeFileRead.h"

#include <cerrno>
#include <memory>

namespace {

std::unique_ptr<CFile> OpenIfExists(const QString& path)
{
    try {
        return std::make_unique<CFile>(path, CFile::modeRead | CFile::typeBinary);
    } catch (const CFileException& error) {
        // Only ENOENT counts as absent; every other open failure propagates unchanged.
        if (error.m_lOsError == ENOENT)
            return nullptr;
        throw;
    }
}

}  // namespace

QByteArray ReadIniFileBytes(const QString& path)
{
    const std::unique_ptr<CFile> file = OpenIfExists(path);
    return file ? ReadWholeFile(*file) : QByteArray();
}

IniFile ParseIniFile(const QByteArray& bytes, const QString& path)
{
    try {
        return IniFile::Parse(bytes);
    } catch (const IniFile::UnreadableEncoding&) {
        // EILSEQ reports the encoding failure as an illegal byte sequence.
        throw CFileException(CFileException::invalidFile, EILSEQ, path);
    }
}
