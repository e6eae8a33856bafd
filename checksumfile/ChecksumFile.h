#pragma once

#include "engine/DigestKind.h"
#include "platform/FileSystemPath.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class WorkProgress;
struct ReadMonitor;

// Checksum files in the text form of GNU md5sum and its siblings (sha1sum, sha224sum, sha256sum,
// sha384sum, sha512sum, b2sum), which desktop checksum tools share:
//   <hex digits><blank><blank or '*'><name>
// one line per file. A name holding a backslash, a line feed or a carriage return is written
// escaped (\\, \n, \r) on a line that starts with a backslash. Names are bytes, carried in the
// program's lossless text form (DecodeFileName / EncodeFileName).

// The line that md5sum writes for a file in text mode, line feed included.
[[nodiscard]] QByteArray FormatMd5SumLine(QStringView checksumText, QStringView path);

struct Md5SumExport {
    QByteArray content;
    int written = 0;
    // Records left out because they have no checksum (their file could not be read at start-up).
    int skipped = 0;
};

// A file and its MD5 checksum text; no text when the file could not be read.
struct PathChecksum {
    QString path;
    QString checksumText;
};

// The checksum file of a list of files: one line per file that has a checksum, in the order given,
// with the path as given; a relative one is made absolute against the current directory, against
// which the program read the file.
[[nodiscard]] Md5SumExport FormatChecksumFile(const std::vector<PathChecksum>& files);

// A line that names a file to check.
struct ChecksumFileEntry {
    int lineNumber = 0;                   // from 1, counting every line of the file
    DigestKind digest = DigestKind::Md5;  // from the line's tag, else from its length and the file's name
    QByteArray expected;                  // the hex digits as written, in either case
    QByteArray name;                      // the name's bytes, unescaped; relative to the checksum file's folder
    bool binary = false;                  // '*' before the name: the same bytes are read either way

    // The name in the program's lossless text form (DecodeFileName).
    [[nodiscard]] QString Path() const { return DecodeFileName(name); }
};

// Why a line names no file to check.
enum class LineFault {
    Malformed,        // in none of the forms read
    AmbiguousDigest,  // 128 digits without a tag, in a file whose name says neither SHA-512 nor BLAKE2b
};

// A line that names no file to check. Only its start is kept, however long the line.
struct ChecksumFileMalformedLine {
    int lineNumber = 0;
    LineFault fault = LineFault::Malformed;
    QByteArray start;  // the line's first bytes (kMalformedLineKept at most), without its line end
    bool cut = false;  // the line went on after them

    // The start decoded like a file name.
    [[nodiscard]] QString Text() const { return DecodeFileName(start); }
};

// Bytes kept of a line that names no file: enough for 120 characters of any script on screen.
inline constexpr qsizetype kMalformedLineKept = 480;

// The largest checksum file read: room for half a million SHA-256 lines with names of 60
// characters. A larger file is no list a user checks by hand, and reading it would only fill the
// memory.
inline constexpr std::uint64_t kChecksumFileSizeLimit = 64ULL << 20;

struct ChecksumFileDocument {
    std::vector<ChecksumFileEntry> entries;
    std::vector<ChecksumFileMalformedLine> malformed;
    // The file was larger than kChecksumFileSizeLimit and was not read; entries and malformed are empty.
    bool tooLarge = false;
};

// The digest that the checksum file's name gives its untagged lines, as the tools name their
// files: "SHA256SUMS", "SHA256SUMS.txt", "x.sha256" (any case) are SHA-256, "MD5SUMS" and "x.md5"
// MD5, "B2SUMS" and "x.b2" BLAKE2b-512, and so on. Nothing for any other name.
[[nodiscard]] std::optional<DigestKind> DigestOfChecksumFileName(const QString& checksumFilePath);

// Reads the lines as the coreutils tools read them with -c, so that the same lines name the same
// files:
// - the text form above; also with one blank or tab as the separator and no mode character (the
//   reversed form of BSD's `md5 -r`), but never both forms in one file: the first such line
//   decides, and a line of the other form counts as malformed;
// - BSD's tagged form "SHA256 (<name>) = <hex digits>", blanks around '=' optional, with the tags
//   MD5, SHA1, SHA224, SHA256, SHA384, SHA512 and BLAKE2b (also BLAKE2b-512);
// - blanks before a line are skipped, one carriage return before the line feed is dropped, and
//   empty lines and lines starting with '#' are passed over without a word.
// A tagged line's digest is its tag's. An untagged line's is the one namedDigest gives, and its
// digits must be as many as that digest has; without one, the number of digits decides, and 128
// digits (SHA-512 or BLAKE2b-512) make the line AmbiguousDigest.
// Differences, all deliberate: a UTF-8 byte-order mark at the start is skipped (the tools would
// call the first line malformed), a line holding a NUL byte is malformed (the tools would cut the
// name at the NUL), and in a file named for BLAKE2b an untagged line of another length than 512
// bits is malformed (b2sum checks it with that length). Each such line decides the form of the
// untagged lines after it as the tool's reading of it does (the line after the mark decides
// nothing; the others decide as they do in the tool), so that every line after it is split as the
// tool splits it. With a monitor, a cancel stops the parse with CFileException(cancelled).
[[nodiscard]] ChecksumFileDocument ParseChecksumFile(QByteArrayView content,
                                                     std::optional<DigestKind> namedDigest = std::nullopt,
                                                     const ReadMonitor* monitor = nullptr);

// Whether a file's untagged lines put a mode character before the name. The tools let the first
// untagged line decide and refuse the other form after it, so that a name starting with a blank or
// '*' cannot be read two ways within one file.
enum class UntaggedForm { Undecided, WithMode, Reversed };

// ParseChecksumFile a run of lines at a time, for a file whose lines are each to be checked and
// let go before the next run is read. The content must outlive the parser.
class ChecksumFileParser {
public:
    ChecksumFileParser(QByteArrayView content, std::optional<DigestKind> namedDigest, const ReadMonitor* monitor);

    // The next lines, up to the one that makes so many lines to check or that name no file, or to
    // the end (comments and empty lines are passed over, as ParseChecksumFile passes them).
    [[nodiscard]] ChecksumFileDocument Next(std::size_t lines);
    [[nodiscard]] bool AtEnd() const { return m_rest.isEmpty(); }

private:
    QByteArrayView m_rest;
    std::optional<DigestKind> m_namedDigest;
    const ReadMonitor* m_monitor;
    bool m_byteOrderMark = false;
    UntaggedForm m_form = UntaggedForm::Undecided;
    int m_lineNumber = 0;
};

// The whole content of a checksum file, read as ReadChecksumFile reads it; nothing for a file larger
// than kChecksumFileSizeLimit, which is not read.
[[nodiscard]] std::optional<QByteArray> ReadChecksumFileBytes(const QString& path, WorkProgress& progress);

// Reads the whole file and parses it, with the digest its name gives; a file larger than
// kChecksumFileSizeLimit is refused unread (tooLarge). The bytes read are counted in the progress,
// whose cancel stops the read with CFileException(cancelled). Throws CFileException naming the
// file. Safe to call on any thread.
[[nodiscard]] ChecksumFileDocument ReadChecksumFile(const QString& path, WorkProgress& progress);
