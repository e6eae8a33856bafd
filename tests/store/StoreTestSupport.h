#pragma once

#include "tests/support/ExclusiveLock.h"

#include "store/ChecksumList.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storetest {

// MD5 digests of RFC 1321's test messages.
inline const QString kMd5OfEmpty = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
inline const QString kMd5OfA = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
inline const QString kMd5OfAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
inline const QString kMd5OfMessageDigest = QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0");

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Sets the file's last-write time, so that tests can tell a refreshed time from an old one.
inline void SetModifiedTime(const QString& path, std::int64_t seconds)
{
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// Points the settings file at a directory for the lifetime of the object.
class SettingsDirectory {
public:
    explicit SettingsDirectory(const QString& directory)
    {
        ChecksumList::SetSettingsDirectorySource([directory] { return directory; });
    }
    ~SettingsDirectory() { ChecksumList::SetSettingsDirectorySource(nullptr); }
    SettingsDirectory(const SettingsDirectory&) = delete;
    SettingsDirectory& operator=(const SettingsDirectory&) = delete;
};

// Makes a directory current for the lifetime of the object.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const QString& directory) : m_previous(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(directory)) << directory.toStdString();
    }
    ~CurrentDirectory() { QDir::setCurrent(m_previous); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString m_previous;
};

inline QStringList PathsOf(const ChecksumList& list)
{
    QStringList paths;
    for (int i = 0; i < list.GetCount(); ++i)
        paths.append(list.GetAt(i).GetPath());
    return paths;
}

inline QByteArray Crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace storetest
