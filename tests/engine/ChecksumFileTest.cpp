/*
 * Tests how files are read for an MD5 digest: sizes around the read-ahead boundary, a symbolic
 * link and a non-ASCII name, paths that are not readable regular files, an exclusive lock held
 * elsewhere, and system read errors at the start or in the middle. Digests are compared with
 * ReferenceMd5. Each refusal is checked for its CFileException cause, path and OS error.
 * Descriptor counts taken from /proc/self/fd before and after each failing read show that no file
 * is left open.
 */
#include "engine/FileDigest.h"
#include "platform/CFile.h"
#include "platform/CFileException.h"

#include "ReferenceMd5.h"
#include "tests/engine/FileDigestRead.h"
#include "tests/support/FileErrorCheck.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Counts the entries of /proc/self/fd, one per open descriptor. The iterator's own directory
// descriptor is listed too, but it is there on both counts, so a before-and-after comparison is
// unaffected.
std::size_t OpenDescriptorCount()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

class ChecksumFileTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        WriteFile(path, bytes);
        return path;
    }

    // Expects the read to refuse the path with that cause and OS error, leaving no file open.
    void ExpectRefusal(const QString& path, int cause, long osError)
    {
        const std::size_t before = OpenDescriptorCount();
        // The digest is discarded; only the thrown error is judged.
        ExpectFileError([&] { static_cast<void>(ReadFileDigest(path, DigestKind::Md5)); }, cause, path, osError);
        EXPECT_EQ(OpenDescriptorCount(), before) << path.toStdString();
    }

    QTemporaryDir m_dir;
};

TEST_F(ChecksumFileTest, shouldDigestTheBytesAroundPieceAndBufferSizes)
{
    // 0 and 1 cover empty and one-byte files. 63–65 and 1023–1025 straddle the 64- and 1024-byte
    // boundaries. The read-ahead size ±1 straddles one refill. 3×read-ahead+517 ends with a
    // partial read after three full ones.
    const qsizetype sizes[] = {0,
                               1,
                               63,
                               64,
                               65,
                               1023,
                               1024,
                               1025,
                               2048,
                               static_cast<qsizetype>(CFile::kReadAheadSize) - 1,
                               static_cast<qsizetype>(CFile::kReadAheadSize),
                               static_cast<qsizetype>(CFile::kReadAheadSize) + 1,
                               3 * static_cast<qsizetype>(CFile::kReadAheadSize) + 517};
    std::vector<QByteArray> contents;
    for (const qsizetype size : sizes)
        contents.push_back(PatternBytes(size));
    // One call computes the reference digests of all the contents, in the same order.
    const std::vector<std::string> expected = ReferenceMd5(contents);
    ASSERT_EQ(expected.size(), contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Names such as f0, f63 and f1024 keep each size in its own file.
        const QString path = Write(QString("f%1").arg(sizes[i]), contents[i]);
        EXPECT_EQ(ReadFileDigest(path, DigestKind::Md5), expected[i]) << sizes[i];
    }
}

TEST_F(ChecksumFileTest, shouldReadThroughASymbolicLinkAndANonAsciiName)
{
    const QByteArray bytes = PatternBytes(5000);
    // The name mixes non-ASCII characters and a space, so the path must survive encoding to the
    // file system's bytes.
    const QString target = Write("検査 データ.bin", bytes);
    const QString link = m_dir.filePath("link");
    // QFile::link makes a symbolic link on Unix. The digest read through the link must equal the
    // target's.
    ASSERT_TRUE(QFile::link(target, link));
    const std::vector<std::string> expected = ReferenceMd5({bytes});
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(ReadFileDigest(target, DigestKind::Md5), expected[0]);
    EXPECT_EQ(ReadFileDigest(link, DigestKind::Md5), expected[0]);
}

TEST_F(ChecksumFileTest, shouldRefuseWhatIsNotAReadableRegularFile)
{
    const QString fifo = m_dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const QString socketPath = m_dir.filePath("sock");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    // sun_path has a fixed size. The strict bound leaves at least one byte of the zeroed address
    // as the name's terminator.
    ASSERT_LT(static_cast<std::size_t>(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), socketName.size());
    // Binding creates the socket's file at socketPath, so the path exists but is not a regular
    // file.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const QString dirLink = m_dir.filePath("dirlink");
    // A symbolic link to a directory is expected to be refused just like the directory, with
    // EISDIR.
    ASSERT_TRUE(QFile::link(m_dir.path(), dirLink));

    // Each row pairs a path with its expected cause and OS error. 'missing/child' fails on a
    // missing parent. The 5000-character name is too long for the system. The embedded NUL cannot
    // be passed as a C path. /dev/null is a character device.
    const struct {
        QString path;
        int cause;
        long osError;
    } cases[] = {
        {m_dir.filePath("missing"), CFileException::fileNotFound, ENOENT},
        {m_dir.filePath("missing/child"), CFileException::fileNotFound, ENOENT},
        {m_dir.path(), CFileException::accessDenied, EISDIR},
        {dirLink, CFileException::accessDenied, EISDIR},
        {fifo, CFileException::invalidFile, -1},
        {socketPath, CFileException::invalidFile, -1},
        {"/dev/null", CFileException::invalidFile, -1},
        {m_dir.filePath(QString(5000, 'x')), CFileException::badPath, -1},
        {m_dir.filePath(QString("a") + QChar(0) + "b"), CFileException::badPath, -1},
    };
    for (const auto& c : cases)
        ExpectRefusal(c.path, c.cause, c.osError);
    // Closing the socket is left until after the checks, so its file existed while the refusals
    // were tested.
    close(sock);
}

TEST_F(ChecksumFileTest, shouldRefuseAFileUnderAnotherExclusiveLock)
{
    const QString path = Write("locked", PatternBytes(100));
    // A separate open of the file takes the lock. flock locks belong to the open file description,
    // so this lock conflicts with one taken through any other open, which gives the EWOULDBLOCK
    // expected below.
    const int holder = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // LOCK_NB keeps the test itself from ever waiting on the lock.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    ExpectRefusal(path, CFileException::sharingViolation, EWOULDBLOCK);

    // Readers share: a shared lock held elsewhere does not refuse us.
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    // Thirty-two hex digits show that a whole MD5 was produced while the shared lock is held.
    EXPECT_EQ(ReadFileDigest(path, DigestKind::Md5).size(), 32u);
    close(holder);
}

TEST_F(ChecksumFileTest, shouldPassOnAReadErrorOfTheSystemAndCloseTheFile)
{
    // Reading this process's memory image at address 0 fails with EIO, though it opens as a file.
    const std::size_t before = OpenDescriptorCount();
    // The file opens, but its first read fails. The error must come out as hardIO carrying EIO.
    ExpectFileError([] { static_cast<void>(ReadFileDigest("/proc/self/mem", DigestKind::Md5)); },
                    CFileException::hardIO, "/proc/self/mem", EIO);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

// A file whose second system read fails, as a disk error in the middle of a file would.
class FailingFile : public CFile {
public:
    using CFile::CFile;
    // Counts every call to ReadFromSystem, including the failing one.
    int reads = 0;

protected:
    long ReadFromSystem(int fd, void* buffer, std::size_t count) override
    {
        // The first read succeeds, so the failure comes after some bytes have already been hashed.
        // Any later read passes through.
        if (++reads == 2) {
            // errno is set as a failing read would set it, so the thrown error can carry EIO.
            errno = EIO;
            return -1;
        }
        return CFile::ReadFromSystem(fd, buffer, count);
    }
};

TEST_F(ChecksumFileTest, shouldPassOnAReadErrorInTheMiddleAndClose)
{
    // Three read-aheads long, so the read needs more than one system read and the second one is
    // the one that fails.
    const QString path = Write("middle", PatternBytes(3 * static_cast<qsizetype>(CFile::kReadAheadSize)));
    const std::size_t before = OpenDescriptorCount();
    {
        FailingFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
        // The constructor has already opened the file, so one more descriptor is open than before.
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        ExpectFileError([&] { static_cast<void>(DigestUnchangingFile(file, path, DigestKind::Md5)); },
                        CFileException::hardIO, QDir(m_dir.path()).absoluteFilePath("middle"), EIO);
        // Exactly two reads: the digest stops at the first failure and does not try again.
        EXPECT_EQ(file.reads, 2);
    }
    // Once the file object is gone, so is its descriptor, even though the read ended in an error.
    EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
