#include "platform/IniFileIo.h"

#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/WholeFileWrite.h"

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

} // namespace

IniFile ReadIniFile(const QString& path)
{
    const std::unique_ptr<CFile> file = OpenIfExists(path);
    if (!file)
        return IniFile();

    constexpr unsigned kPiece = 1U << 20;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(file->GetStatus().m_size) + kPiece);
    for (;;) {
        const qsizetype filled = bytes.size();
        bytes.resize(filled + kPiece);
        const unsigned n = file->Read(bytes.data() + filled, kPiece);
        bytes.resize(filled + n);
        if (n == 0)
            break;
    }
    try {
        return IniFile::Parse(bytes);
    } catch (const IniFile::UnreadableEncoding&) {
        throw CFileException(CFileException::invalidFile, EILSEQ, path);
    }
}

void WriteIniFileInPlace(const QString& path, const IniFile& ini)
{
    WriteWholeFileInPlace(path, ini.Serialize());
}

void WriteIniFile(const QString& path, const IniFile& ini)
{
    WriteWholeFile(path, ini.Serialize());
}
