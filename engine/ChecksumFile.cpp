#include "engine/CMD5Checksum.h"

#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/CFileStatus.h"

std::string CMD5Checksum::ChecksumFile(const QString& path)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    return ChecksumUnchangingFile(file, path);
}

std::string CMD5Checksum::ChecksumUnchangingFile(CFile& file, const QString& path)
{
    // The shared lock keeps out only writers that ask for a lock; most programs write without one.
    constexpr int kReads = 2;
    for (int read = 0; read < kReads; ++read) {
        if (read > 0)
            file.SeekToBegin();
        const CFileStatus before = file.GetStatus();
        std::string text = ChecksumOpenFile(file);
        if (file.GetStatus().SameVersionAs(before))
            return text;
    }
    throw CFileException(CFileException::changedWhileRead, -1, path);
}

std::string CMD5Checksum::ChecksumOpenFile(CFile& file)
{
    CMD5Checksum digest;
    std::uint8_t buffer[1024];
    for (;;) {
        const unsigned n = file.Read(buffer, sizeof buffer);
        if (n == 0)
            break;
        digest.Update(buffer, n);
    }
    return digest.Final();
}
