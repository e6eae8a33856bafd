#include "engine/FileDigest.h"

#include "engine/MessageDigest.h"
#include "engine/ReadMonitor.h"
#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/CFileStatus.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace {

// MD5 takes the file in 1024-byte pieces, which CFile hands out of its read-ahead buffer. A
// libcrypto digest costs a call through EVP per piece, so it takes pieces of the read-ahead size,
// which CFile reads straight into the digest's buffer.
unsigned PieceSize(DigestKind kind)
{
    return kind == DigestKind::Md5 ? 1024U : static_cast<unsigned>(CFile::kReadAheadSize);
}

// The text, or nothing when the monitor asks to stop before the end.
std::optional<std::string> Digest(CFile& file, DigestKind kind, ReadMonitor* monitor)
{
    // The monitor is asked once per 64 KiB or more: often enough for a cancel to feel immediate,
    // rarely enough to cost nothing beside the hashing.
    constexpr std::uint64_t kBytesPerReport = 64 * 1024;
    MessageDigest digest(kind);
    const unsigned pieceSize = PieceSize(kind);
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(pieceSize);
    std::uint64_t unreported = 0;
    for (;;) {
        const unsigned n = file.Read(buffer.get(), pieceSize);
        if (n == 0)
            break;
        digest.Update(buffer.get(), n);
        unreported += n;
        if (monitor && unreported >= kBytesPerReport) {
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

}  // namespace

std::string DigestUnchangingFile(CFile& file, const QString& path, DigestKind kind, ReadMonitor* monitor,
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
        std::optional<std::string> text = Digest(file, kind, monitor);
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
