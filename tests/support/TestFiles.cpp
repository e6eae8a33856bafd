/*
 * Makes and inspects files for tests through POSIX calls on encoded name bytes, raising
 * std::runtime_error through Refused with the system's errno text. ReadFile feeds Md5OfFile, which
 * LastSeenLine reuses along with stat data to build an expected settings line. Crlf and
 * SettingsFileListing build settings-file content, and PatternBytes builds file content.
 */
#include "tests/support/TestFiles.h"

#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// errno is read while the message is built, so this must be called right after the failing call,
// before anything else can change errno.
[[noreturn]] void Refused(const char* what, const QString& path)
{
    throw std::runtime_error(std::string(what) + ' ' + path.toStdString() + ": " + std::strerror(errno));
}

}  // namespace

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // By the name's bytes: QFile would turn the stray bytes of a name that is not UTF-8 into U+FFFD.
    const FileDescriptor file(::open(EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.get() < 0)
        Refused("cannot create", path);
    // There is a single write: a short write is treated as failure and is not continued.
    if (::write(file.get(), bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size())
        Refused("cannot write", path);
}

QByteArray ReadToEnd(int fd)
{
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried instead of failing.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Refused("cannot read", QStringLiteral("descriptor %1").arg(fd));
        if (n == 0)
            return all;
        all.append(buffer, n);
    }
}

QByteArray ReadFile(const QString& path)
{
    // By the name's bytes, as WriteFile.
    QFile file;
    const FileDescriptor fd(::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC));
    // With DontCloseHandle, QFile leaves the descriptor to fd; an open failure and a QFile failure
    // are both reported as a read refusal.
    if (fd.get() < 0 || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        Refused("cannot read", path);
    return file.readAll();
}

QString Md5OfFile(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(ReadFile(path), QCryptographicHash::Md5).toHex());
}

void SetModifiedTime(const QString& path, std::int64_t seconds)
{
    // The first entry is the access time and the second the modification time, both set to the
    // same whole second. Flag 0 follows a symbolic link.
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    if (::utimensat(AT_FDCWD, EncodeFileName(path).constData(), times, 0) != 0)
        Refused("cannot set the time of", path);
}

QStringList EntryNames(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray PatternBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 8));
    return bytes;
}

QByteArray Crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QByteArray SettingsFileListing(const QStringList& paths)
{
    // Items are numbered from 0: two paths give ITEMCOUNT=2, then [ITEM0] and [ITEM1], each with
    // FILEPATH as the encoded name bytes.
    QByteArray bytes = "[SYSTEM]\r\nITEMCOUNT=" + QByteArray::number(paths.size()) + "\r\n";
    for (qsizetype i = 0; i < paths.size(); ++i)
        bytes += "[ITEM" + QByteArray::number(i) + "]\r\nFILEPATH=" + EncodeFileName(paths[i]) + "\r\n";
    return bytes;
}

QString LastSeenLine(const QString& path, std::int64_t calculated)
{
    const QByteArray name = EncodeFileName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        Refused("cannot read the status of", path);
    // The check is the first 16 hex digits of the MD5 of the path's encoded bytes, not of the
    // file's content.
    const QByteArray check = QCryptographicHash::hash(name, QCryptographicHash::Md5).toHex().left(16);
    return QStringLiteral("LASTSEEN=%1 %2 %3 %4 %5 %6")
        .arg(Md5OfFile(path))
        .arg(static_cast<qint64>(status.st_size))
        .arg(static_cast<qint64>(status.st_mtim.tv_sec))
        .arg(static_cast<qint64>(status.st_mtim.tv_nsec))
        .arg(calculated)
        .arg(QString::fromLatin1(check));
}
