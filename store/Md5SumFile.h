#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

class ChecksumList;

// Checksum files in the text form of GNU md5sum, which desktop checksum tools share:
//   <32 hex digits><blank><blank or '*'><name>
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

// The checksum file of the list: one line per record that has a checksum, in list order, with the
// path as stored; a relative one is made absolute against the current directory, against which
// the program read the file.
[[nodiscard]] Md5SumExport FormatChecksumFile(const ChecksumList& list);

// A line that names a file to check.
struct Md5SumEntry {
    int lineNumber = 0;  // from 1, counting every line of the file
    QString expected;    // the 32 hex digits as written, in either case
    QString path;        // the name as written, unescaped; relative to the checksum file's folder
    bool binary = false; // '*' before the name: the same bytes are read either way
};

// A line that is in none of the forms read, kept to be shown.
struct Md5SumMalformedLine {
    int lineNumber = 0;
    QString text;  // the line without its line end, decoded like a file name
};

struct Md5SumDocument {
    std::vector<Md5SumEntry> entries;
    std::vector<Md5SumMalformedLine> malformed;
};

// Reads the lines as `md5sum -c` reads them, so that the same lines name the same files:
// - the text form above; also with one blank or tab as the separator and no mode character (the
//   reversed form of BSD's `md5 -r`), but never both forms in one file: the first such line
//   decides, and a line of the other form counts as malformed;
// - BSD's tagged form "MD5 (<name>) = <32 hex digits>", blanks around '=' optional;
// - blanks before a line are skipped, one carriage return before the line feed is dropped, and
//   empty lines and lines starting with '#' are passed over without a word.
// Differences, both deliberate: a UTF-8 byte-order mark at the start is skipped (md5sum would call
// the first line malformed), and a line holding a NUL byte is malformed (md5sum would cut the name
// at the NUL).
[[nodiscard]] Md5SumDocument ParseMd5SumFile(QByteArrayView content);

// Reads the whole file and parses it. Throws CFileException naming the file.
[[nodiscard]] Md5SumDocument ReadMd5SumFile(const QString& path);
