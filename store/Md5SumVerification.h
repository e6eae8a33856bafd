#pragma once

#include "platform/CFileException.h"
#include "store/Md5SumFile.h"

#include <QString>

class WorkProgress;

#include <optional>
#include <vector>

// The check of a checksum file against the files it names. Each entry is one call that reads one
// file and touches nothing shared, so entries may be checked on several threads at once; the
// results are then put together in the file's order.

enum class Md5SumVerdict {
    Match,      // md5sum -c: OK
    Mismatch,   // md5sum -c: FAILED
    Missing,    // md5sum -c: FAILED open or read (no such file)
    Unreadable, // md5sum -c: FAILED open or read (any other reason)
};

struct Md5SumResult {
    Md5SumVerdict verdict = Md5SumVerdict::Unreadable;
    QString actual;                      // the file's checksum, when it was read
    std::optional<CFileException> error; // why it was not, for Missing and Unreadable
};

// The folder against which the relative names in the checksum file at path are resolved: the
// checksum file's own.
[[nodiscard]] QString Md5SumBaseDirectory(const QString& checksumFilePath);
// The name as the file system is to be asked for it: an absolute name as it stands, a relative one
// inside the base directory. An empty name stays empty and so names no file.
[[nodiscard]] QString ResolveMd5SumPath(const QString& name, const QString& baseDirectory);

// Reads the file that the entry names with the program's own checksum and compares, without
// regard to the case of the hex digits. A file that does not exist (nor a folder on its way) is
// Missing; any other file error, a folder included, is Unreadable.
[[nodiscard]] Md5SumResult VerifyMd5SumEntry(const Md5SumEntry& entry, const QString& baseDirectory);

struct Md5SumProblem {
    Md5SumEntry entry;
    Md5SumResult result;
};

struct Md5SumReport {
    int matched = 0;
    int mismatched = 0;
    int missing = 0;
    int unreadable = 0;
    // Every entry that is not a match, in the file's order.
    std::vector<Md5SumProblem> problems;
    std::vector<Md5SumMalformedLine> malformed;
};

// results[i] is the result of document.entries[i].
[[nodiscard]] Md5SumReport AggregateMd5SumResults(const Md5SumDocument& document,
                                                  const std::vector<Md5SumResult>& results);

// Every entry, several files read at once (reporting to and obeying progress), then the report. A
// cancel throws CFileException(cancelled). Safe on any thread.
[[nodiscard]] Md5SumReport VerifyMd5SumDocument(const Md5SumDocument& document, const QString& baseDirectory,
                                                WorkProgress& progress);
