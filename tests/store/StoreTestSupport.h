/*
 * Gathers helpers for the store's tests in one namespace: MD5 digests to compare against, a guard
 * that switches the current directory and restores it, wrappers that run the checksum-file reader
 * and verifier each with a fresh progress object nobody cancels, and a builder of CRLF-terminated
 * file contents.
 */
#pragma once

#include "tests/support/ExclusiveLock.h"
#include "tests/support/ListPaths.h"
#include "tests/support/SettingsDirectory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Utf16Text.h"

#include "store/ChecksumList.h"
#include "store/Md5SumFile.h"
#include "store/Md5SumVerification.h"
#include "store/WorkProgress.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

namespace storetest {

// MD5 digests of RFC 1321's test messages.
inline const QString kMd5OfEmpty = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
inline const QString kMd5OfA = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
inline const QString kMd5OfAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
inline const QString kMd5OfMessageDigest = QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0");

// Makes a directory current for the lifetime of the object.
class CurrentDirectory {
public:
    // The previous directory is taken before the switch, so the destructor returns there even when
    // setCurrent fails, which only marks the test failed.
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

// A checksum file read, and its entries checked, as work of their own that nobody cancels.
inline ChecksumFileDocument ReadChecksumFile(const QString& path)
{
    WorkProgress progress;
    // The leading :: reaches the global two-argument function, which this wrapper's own name would
    // otherwise hide.
    return ::ReadChecksumFile(path, progress);
}
inline ChecksumFileReport VerifyChecksumDocument(const ChecksumFileDocument& document, const QString& baseDirectory)
{
    WorkProgress progress;
    return ::VerifyChecksumDocument(document, baseDirectory, progress);
}

inline QByteArray Crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace storetest
