#pragma once

#include "checksumfile/ChecksumFile.h"
#include "checksumfile/ChecksumFileVerification.h"
#include "engine/WorkProgress.h"

#include <QString>

// A checksum file read, and its entries checked, as work of their own that nobody cancels.
inline ChecksumFileDocument ReadChecksumFile(const QString& path)
{
    WorkProgress progress;
    return ::ReadChecksumFile(path, progress);
}
// One entry checked as the only one of its checksum file.
inline ChecksumFileResult VerifyChecksumEntry(const ChecksumFileEntry& entry, const QString& baseDirectory)
{
    ChecksumFileDocument document;
    document.entries.push_back(entry);
    WorkProgress progress;
    return ::VerifyChecksumEntries(document, baseDirectory, progress).at(0);
}
inline ChecksumFileReport VerifyChecksumDocument(const ChecksumFileDocument& document, const QString& baseDirectory)
{
    WorkProgress progress;
    return ::VerifyChecksumDocument(document, baseDirectory, progress);
}
