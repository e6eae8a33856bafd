#pragma once

#include "checksumfile/ChecksumFile.h"
#include "engine/DigestKind.h"
#include "platform/CFileException.h"

#include <QString>

#include <optional>
#include <vector>

class WorkProgress;

// The check of a checksum file against the files it names.

enum class ChecksumVerdict {
    Match,       // sha256sum -c (md5sum -c, ...): OK
    Mismatch,    // FAILED
    Missing,     // FAILED open or read (no such file)
    Unreadable,  // FAILED open or read (any other reason)
};

struct ChecksumFileResult {
    ChecksumVerdict verdict = ChecksumVerdict::Unreadable;
    QString actual;                       // the file's digest, when it was read
    std::optional<CFileException> error;  // why it was not, for Missing and Unreadable
};

// The folder against which the relative names in the checksum file at path are resolved: the
// checksum file's own.
[[nodiscard]] QString ChecksumFileBaseDirectory(const QString& checksumFilePath);
// The name as the file system is to be asked for it: an absolute name as it stands, a relative one
// inside the base directory. An empty name stays empty and so names no file.
[[nodiscard]] QString ResolveChecksumFilePath(const QString& name, const QString& baseDirectory);

struct ChecksumFileProblem {
    ChecksumFileEntry entry;
    ChecksumFileResult result;
};

// Lines of one fault: how many, and the number of the first (0 for none).
struct FaultyLines {
    int count = 0;
    int first = 0;
};

struct ChecksumFileReport {
    int matched = 0;
    int mismatched = 0;
    int missing = 0;
    int unreadable = 0;
    // Lines that name no file to check: in none of the forms read, or of a digest that cannot be told.
    FaultyLines malformedLines;
    FaultyLines ambiguousLines;
    // The digests of the entries, in the order of DigestKind.
    std::vector<DigestKind> digests;
    // Every entry that is not a match, and every line that names no file, in the file's order; a
    // check of a file in runs of lines (CheckChecksumFile) hands them on instead and leaves these empty.
    std::vector<ChecksumFileProblem> problems;
    std::vector<ChecksumFileMalformedLine> malformed;

    // Lines that name a file to check.
    [[nodiscard]] int Entries() const { return matched + mismatched + missing + unreadable; }
    // Every line that did not match: files that differ, are missing or cannot be read, and lines
    // that name no file to check.
    [[nodiscard]] int NotMatched() const
    {
        return mismatched + missing + unreadable + malformedLines.count + ambiguousLines.count;
    }
    // Adds the counts of a report of the lines after this one's.
    void Add(const ChecksumFileReport& later);
};

// results[i] is the result of document.entries[i].
[[nodiscard]] ChecksumFileReport AggregateChecksumResults(const ChecksumFileDocument& document,
                                                          const std::vector<ChecksumFileResult>& results);

// The result of every entry, in the file's order: the file that the entry names read as a listed
// file is read (several files at once, MD5 files side by side in one digest) with the entry's
// digest, and compared without regard to the case of the hex digits. A file that does not exist
// (nor a folder on its way) is Missing; any other file error, a folder included, is Unreadable.
// The files and bytes are counted in the progress, whose cancel stops the check with
// CFileException(cancelled). Safe to call on any thread.
[[nodiscard]] std::vector<ChecksumFileResult>
VerifyChecksumEntries(const ChecksumFileDocument& document, const QString& baseDirectory, WorkProgress& progress);
// Every entry checked, then the report.
[[nodiscard]] ChecksumFileReport VerifyChecksumDocument(const ChecksumFileDocument& document,
                                                        const QString& baseDirectory, WorkProgress& progress);
