#include "engine/CMD5Checksum.h"

#include "engine/ReadMonitor.h"
#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/CFileStatus.h"

std::string CMD5Checksum::ChecksumFile(const QString& path)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    return ChecksumUnchangingFile(file, path);
}

std::string CMD5Checksum::ChecksumUnchangingFile(CFile& file, const QString& path, ReadMonitor* monitor,
                                                 CFileStatus* statusAfter)
{
    // The shared lock keeps out only writers that ask for a lock; most programs write without one.
    constexpr int kReads = 2;
    CFileStatus before = file.GetStatusAtOpen();
    for (int read = 0; read < kReads; ++read) {
        if (read > 0) {
            file.SeekToBegin();
            before = file.GetStatus();
        }
        std::optional<std::string> text = Digest(file, monitor);
        if (!text)
            throw CFileException(CFileException::cancelled, -1, path);
        const CFileStatus after = file.GetStatus();
        if (after.SameVersionAs(before)) {
            if (statusAfter)
                *statusAfter = after;
            return std::move(*text);
        }
    }
    throw CFileException(CFileException::changedWhileRead, -1, path);
}

std::string CMD5Checksum::ChecksumOpenFile(CFile& file)
{
    return *Digest(file, nullptr);
}

std::optional<std::string> CMD5Checksum::Digest(CFile& file, ReadMonitor* monitor)
{
    // The monitor is asked once per 64 KiB: often enough for a cancel to feel immediate, rarely
    // enough to cost nothing beside the hashing.
    constexpr unsigned kPiecesPerReport = 64;
    CMD5Checksum digest;
    std::uint8_t buffer[1024];
    std::uint64_t unreported = 0;
    for (unsigned piece = 1;; ++piece) {
        const unsigned n = file.Read(buffer, sizeof buffer);
        if (n == 0)
            break;
        digest.Update(buffer, n);
        unreported += n;
        if (monitor && piece % kPiecesPerReport == 0) {
            monitor->Count(unreported);
            unreported = 0;
            if (monitor->IsCancelled())
                return std::nullopt;
        }
    }
    if (monitor)
        monitor->Count(unreported);
    return digest.Final();
}
