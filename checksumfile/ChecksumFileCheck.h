#pragma once

#include "checksumfile/ChecksumFileVerification.h"

#include <QString>

#include <cstddef>

class WorkProgress;

// Receives the lines of a check that did not match, one at a time, in the checksum file's order.
class ChecksumFileLines {
public:
    virtual ~ChecksumFileLines() = default;
    virtual void Add(const ChecksumFileProblem& problem) = 0;
    virtual void Add(const ChecksumFileMalformedLine& line) = 0;
};

// Hands the report's problems and malformed lines to lines, merged by line number.
void HandOverInLineOrder(const ChecksumFileReport& report, ChecksumFileLines& lines);

struct ChecksumFileCheck {
    // The file was larger than kChecksumFileSizeLimit and was not read.
    bool tooLarge = false;
    // The counts and digests of all lines. Its own lists are empty: each line that did not match
    // went to the receiver as it came.
    ChecksumFileReport report;
};

// Lines taken at once: enough to keep every thread busy, few enough that what a run holds (the
// lines, their paths, statuses and results) stays a few tens of megabytes.
inline constexpr std::size_t kLinesCheckedAtOnce = 65536;

// The check of the checksum file at path, as ReadChecksumFile and VerifyChecksumDocument would make
// it, a run of lines at a time: each run is parsed, its files read and its results counted, and its
// lines that did not match are handed to notMatched and let go, so that what the check holds is the
// file's bytes and one run, however many lines the file has. The files and bytes are counted in the
// progress, whose cancel stops the check with CFileException(cancelled); the files to read are
// counted from the number of lines at the start. Throws CFileException naming the checksum file when
// it cannot be read. Safe to call on any thread.
[[nodiscard]] ChecksumFileCheck CheckChecksumFile(const QString& path, WorkProgress& progress,
                                                  ChecksumFileLines& notMatched,
                                                  std::size_t linesAtOnce = kLinesCheckedAtOnce);
