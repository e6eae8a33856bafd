#include "platform/CFile.h"
#include "platform/CFileException.h"

#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>
#include <sys/time.h>

namespace {

QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + (i >> 10));
    return bytes;
}

// Counts the calls that reach the system, to see that small reads are served from the buffer.
class CountingFile : public CFile {
public:
    using CFile::CFile;
    int systemReads = 0;

protected:
    long ReadFromSystem(int fd, void* buffer, std::size_t count) override
    {
        ++systemReads;
        return CFile::ReadFromSystem(fd, buffer, count);
    }
};

class CFileTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath("data");
        WriteFile(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(CFileTest, shouldHandOutTheFileInTheCallersPieceSize)
{
    const qsizetype size = 2 * static_cast<qsizetype>(CFile::kReadAheadSize) + 12345;
    const QByteArray bytes = Pattern(size);
    const QString path = Write(bytes);
    for (const unsigned piece : {1u, 1000u, 1024u, 4096u, 100000u, static_cast<unsigned>(CFile::kReadAheadSize),
                                 static_cast<unsigned>(CFile::kReadAheadSize) * 3}) {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
        QByteArray read;
        std::vector<char> buffer(piece);
        for (;;) {
            const unsigned n = file.Read(buffer.data(), piece);
            ASSERT_LE(n, piece);
            if (n == 0)
                break;
            read.append(buffer.data(), n);
        }
        EXPECT_EQ(read, bytes) << "pieces of " << piece;
        EXPECT_EQ(file.Read(buffer.data(), piece), 0u) << "a read after the end gives 0 again";
    }
}

TEST_F(CFileTest, shouldAskTheSystemInLargePiecesOnly)
{
    const qsizetype size = 4 * static_cast<qsizetype>(CFile::kReadAheadSize);
    const QString path = Write(Pattern(size));
    CountingFile file(path, CFile::modeRead);
    char piece[1024];
    qsizetype total = 0;
    while (const unsigned n = file.Read(piece, sizeof piece))
        total += n;
    EXPECT_EQ(total, size);
    // Four full buffers and the read that finds the end, not one call per kilobyte.
    EXPECT_EQ(file.systemReads, 5);
}

TEST_F(CFileTest, shouldCloseOnceAndRefuseReadsAfterwards)
{
    const QString path = Write(Pattern(10));
    CFile file(path, CFile::modeRead);
    EXPECT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    file.Close();
    char byte;
    EXPECT_THROW((void)file.Read(&byte, 1), CFileException);
}

// Opened with the status of its path, read just before: the open file's own status is read only
// where it is needed, and shows a file that is not regular, should one have taken the path's place
// since. A device is refused before a second read from it, so no read is endless (/dev/zero); a
// pipe when its status is asked for, or at its first read that fails.
TEST_F(CFileTest, shouldRefuseWhatTookTheFilesPlaceAfterTheStatusOfItsPath)
{
    const QString path = Write(Pattern(100));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    {
        CFile file(path, CFile::modeRead, status);
        EXPECT_TRUE(file.GetStatusAtOpen().SameVersionAs(status));
        EXPECT_EQ(file.GetStatusAtOpen().m_mode, status.m_mode);
    }

    CFile zero(QStringLiteral("/dev/zero"), CFile::modeRead, status);
    std::vector<char> piece(1000);
    std::size_t handedOut = 0;
    try {
        for (int i = 0; i < 10000; ++i)
            handedOut += zero.Read(piece.data(), static_cast<unsigned>(piece.size()));
        ADD_FAILURE() << "read " << handedOut << " bytes of a device";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::invalidFile);
        EXPECT_EQ(error.m_strFileName, QStringLiteral("/dev/zero"));
    }
    EXPECT_LE(handedOut, CFile::kReadAheadSize);

    const QString pipe = m_dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    CFile fifo(pipe, CFile::modeRead | CFile::shareDenyWrite, status);
    try {
        static_cast<void>(fifo.GetStatus());
        ADD_FAILURE() << "the status of a pipe";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::invalidFile);
    }
}

TEST_F(CFileTest, shouldReportTheLastWriteTimeAndSize)
{
    const QString path = Write(Pattern(777));
    const timeval times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0);

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    EXPECT_EQ(status.m_mtime.GetTime(), 1234567890);
    EXPECT_EQ(status.m_size, 777u);

    CFileStatus dirStatus;
    EXPECT_TRUE(CFile::GetStatus(m_dir.path(), dirStatus)) << "a directory has a status too";
}

TEST_F(CFileTest, shouldLeaveTheStatusUntouchedWhenThereIsNone)
{
    const QString cases[] = {m_dir.filePath("missing"), QString(), m_dir.filePath(QString(5000, 'y'))};
    for (const QString& path : cases) {
        CFileStatus status;
        status.m_size = 42;
        status.m_mtime = CTime(7);
        EXPECT_FALSE(CFile::GetStatus(path, status)) << path.size();
        EXPECT_EQ(status.m_size, 42u);
        EXPECT_EQ(status.m_mtime.GetTime(), 7);
    }
}

}  // namespace
