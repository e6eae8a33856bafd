#include "engine/CMD5Checksum.h"

#include "platform/CFile.h"

std::string CMD5Checksum::ChecksumFile(const QString& path)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    return ChecksumOpenFile(file);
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
