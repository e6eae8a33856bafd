// The digests other than MD5 come from OpenSSL; what is ours is the choice of the digest, the
// reading of the file and the rendering. GNU coreutils' tools are the judges of the digests of
// files, as md5sum is of the MD5.
#include "engine/FileDigest.h"
#include "engine/MessageDigest.h"
#include "engine/ReadMonitor.h"
#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "tests/engine/FileDigestRead.h"

#include "tests/support/ExclusiveLock.h"
#include "tests/support/FileErrorCheck.h"
#include "tests/support/Md5sumTool.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Views the QByteArray's bytes as unsigned bytes for MessageDigest::Update, without copying them.
const std::uint8_t* Bytes(const QByteArray& bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.constData());
}

// The tool of GNU coreutils that computes the digest.
QString ToolOf(DigestKind kind)
{
    // In the order of DigestKind.
    static const char* const kTools[] = {"md5sum",    "sha1sum",   "sha224sum", "sha256sum",
                                         "sha384sum", "sha512sum", "b2sum"};
    // Adding a digest kind without its tool stops the build. Only the count is checked here, not
    // the order.
    static_assert(std::size(kTools) == std::size(kAllDigestKinds));
    // Indexes the table by the enum's underlying value, so the kinds must number from 0 in the
    // table's order.
    return QString::fromLatin1(kTools[static_cast<std::size_t>(kind)]);
}

std::string Label(DigestKind kind)
{
    // The digest's display name, used to label failure messages.
    return DigestName(kind).toStdString();
}

// name labels the row, and digest is the hex text that Final is expected to return.
struct VectorCase {
    const char* name;
    DigestKind kind;
    QByteArray message;
    const char* digest;
};

class MessageDigestVectorTest : public testing::TestWithParam<VectorCase> {};

TEST_P(MessageDigestVectorTest, shouldGiveThePublishedDigestWhateverThePieces)
{
    const VectorCase& c = GetParam();
    // The message is fed in pieces of 1, 63, 64, 65 and 1024 bytes, so data lands just short of,
    // exactly on, and just past a 64-byte block. The digest must not depend on how it is split.
    for (const qsizetype piece : {qsizetype{1}, qsizetype{63}, qsizetype{64}, qsizetype{65}, qsizetype{1024}}) {
        // A fresh digest for each piece size, so no state carries over from one round to the next.
        MessageDigest digest(c.kind);
        // For the empty message the loop never runs, and Final alone must give the empty message's
        // digest.
        for (qsizetype at = 0; at < c.message.size(); at += piece)
            digest.Update(Bytes(c.message) + at, static_cast<std::size_t>(std::min(piece, c.message.size() - at)));
        EXPECT_EQ(digest.Final(), c.digest) << "pieces of " << piece;
    }
}

// 56 bytes. Padding adds at least 1 byte plus an 8-byte length, which is 65 bytes, so it spills
// into a second 64-byte block.
const QByteArray kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

// FIPS 180-4's examples (the NIST example values for SHA-1 and SHA-2), RFC 7693 appendix A for
// BLAKE2b-512 of "abc", and RFC 1321's for MD5.
INSTANTIATE_TEST_SUITE_P(
    Vectors, MessageDigestVectorTest,
    testing::Values(
        VectorCase{"md5Abc", DigestKind::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        VectorCase{"sha1Abc", DigestKind::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        VectorCase{"sha1TwoBlocks", DigestKind::Sha1, kTwoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        VectorCase{"sha224Abc", DigestKind::Sha224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        VectorCase{"sha256Abc", DigestKind::Sha256, "abc",
                   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        VectorCase{"sha256TwoBlocks", DigestKind::Sha256, kTwoBlocks,
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        VectorCase{"sha256Empty", DigestKind::Sha256, "",
                   "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        VectorCase{"sha384Abc", DigestKind::Sha384, "abc",
                   "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        VectorCase{"sha512Abc", DigestKind::Sha512, "abc",
                   "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebb"
                   "d454d4423643ce80e2a9ac94fa54ca49f"},
        VectorCase{"blake2bAbc", DigestKind::Blake2b512, "abc",
                   "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9"
                   "518d38aa8dbf1925ab92386edd4009923"}),
    RowName());

// Each kind's hex length must lead back to that kind alone, except SHA-512 and BLAKE2b-512, which
// share 128 digits. Final with no input must have exactly that length.
TEST(DigestKindTest, shouldTellEveryDigestByItsLengthButTheTwoOf128Digits)
{
    for (const DigestKind kind : kAllDigestKinds) {
        const std::vector<DigestKind> fitting = DigestsOfHexLength(DigestHexLength(kind));
        const bool shared = kind == DigestKind::Sha512 || kind == DigestKind::Blake2b512;
        EXPECT_EQ(fitting.size(), shared ? 2u : 1u) << Label(kind);
        EXPECT_NE(std::find(fitting.begin(), fitting.end(), kind), fitting.end()) << Label(kind);
        EXPECT_EQ(MessageDigest(kind).Final().size(), DigestHexLength(kind)) << Label(kind);
    }
    EXPECT_EQ(DigestsOfHexLength(128), (std::vector<DigestKind>{DigestKind::Sha512, DigestKind::Blake2b512}));
    // Lengths around and between the real ones match no kind.
    for (const std::size_t other : {0, 31, 33, 48, 127, 129})
        EXPECT_TRUE(DigestsOfHexLength(other).empty()) << other;
    // The distinct lengths in ascending order, with 128 listed once even though two kinds share
    // it.
    EXPECT_EQ(DigestHexLengths(), (std::vector<std::size_t>{32, 40, 56, 64, 96, 128}));
}

class FileDigestTest : public testing::Test {
protected:
    // A scratch directory that could not be made would spoil every path below, so the test stops
    // at once.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        WriteFile(path, bytes);
        return path;
    }

    // What the tool prints for each file, by file name.
    std::map<QString, std::string> DigestsByTool(DigestKind kind, const QStringList& names)
    {
        // "--" ends the tool's options, so no file name is read as one. Each name is single-quoted
        // for the shell; the names used here, f followed by a size, contain no quote of their own.
        QString command = ToolOf(kind) + QStringLiteral(" --");
        for (const QString& name : names)
            command += QStringLiteral(" '%1'").arg(name);
        const md5sumtool::Run run = md5sumtool::Shell(m_dir.path(), command);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        std::map<QString, std::string> digests;
        // Each output line reads as the digest, two characters, then the name. The digest runs up
        // to the first blank, and the name starts two characters after it. For "<32 digits>  f0",
        // the blank is at 32 and the name at 34. The empty last line has no blank and is skipped.
        for (const QByteArray& line : run.out.split('\n')) {
            const qsizetype blank = line.indexOf(' ');
            if (blank > 0)
                digests[QString::fromUtf8(line.sliced(blank + 2))] = line.first(blank).toStdString();
        }
        return digests;
    }

    ScratchDir m_dir;
};

TEST_F(FileDigestTest, shouldEqualTheToolsDigestsAroundBlockSizes)
{
    // Block sizes of 64 (MD5, SHA-1, SHA-256) and 128 bytes (SHA-384, SHA-512, BLAKE2b), with the
    // lengths at which the padding needs one more block; the 1024-byte pieces of MD5 and the
    // read-ahead of 256 KiB in which the others are read.
    const qsizetype sizes[] = {0,
                               1,
                               55,
                               56,
                               63,
                               64,
                               65,
                               111,
                               112,
                               127,
                               128,
                               129,
                               1023,
                               1024,
                               1025,
                               65535,
                               65536,
                               65537,
                               static_cast<qsizetype>(CFile::kReadAheadSize) - 1,
                               static_cast<qsizetype>(CFile::kReadAheadSize),
                               static_cast<qsizetype>(CFile::kReadAheadSize) + 1,
                               (1 << 20) + 3};
    // All files are written first, so each tool runs only once per digest kind over the whole
    // list.
    QStringList names;
    for (const qsizetype size : sizes) {
        names << QStringLiteral("f%1").arg(size);
        Write(names.back(), PatternBytes(size));
    }
    for (const DigestKind kind : kAllDigestKinds) {
        const std::map<QString, std::string> expected = DigestsByTool(kind, names);
        // One entry per file is required before the loop, since expected.at would throw for any
        // name missing from the map.
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(names.size())) << Label(kind);
        for (const QString& name : names)
            EXPECT_EQ(ReadFileDigest(m_dir.filePath(name), kind), expected.at(name))
                << Label(kind) << " " << name.toStdString();
    }
}

// Every refusal must come out the same whatever digest is asked for: the choice of digest does not
// change how the file is opened.
TEST_F(FileDigestTest, shouldReadAsAListedFileIsReadForEveryDigest)
{
    const QString folder = m_dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString locked = Write(QStringLiteral("locked"), "abc");
    // The lock object lives to the end of the test, so the file stays locked for every digest
    // kind.
    const ExclusiveLock lock(locked);
    const QString missing = m_dir.filePath(QStringLiteral("missing"));

    const struct {
        const char* name;
        QString path;
        int cause;
        long osError;
    } refused[] = {
        {"folder", folder, CFileException::accessDenied, EISDIR},
        {"pipe", fifo, CFileException::invalidFile, -1},
        {"lockedByAnotherProgram", locked, CFileException::sharingViolation, EWOULDBLOCK},
        {"missing", missing, CFileException::fileNotFound, ENOENT},
    };
    for (const DigestKind kind : kAllDigestKinds) {
        for (const auto& c : refused) {
            SCOPED_TRACE(Label(kind) + " " + c.name);
            // Rows with -1 expect an error that carries no OS error, passed as an empty optional.
            ExpectFileError([&] { static_cast<void>(ReadFileDigest(c.path, kind)); }, c.cause, c.path,
                            c.osError == -1 ? std::nullopt : std::optional<long>(c.osError));
        }
    }
}

TEST_F(FileDigestTest, shouldCountTheBytesReadAndStopAtACancel)
{
    // Three read-aheads plus 5 bytes, so the read ends with a short tail that bytesRead must also
    // count.
    const qsizetype size = 3 * static_cast<qsizetype>(CFile::kReadAheadSize) + 5;
    const QString path = Write(QStringLiteral("data"), PatternBytes(size));
    for (const DigestKind kind : kAllDigestKinds) {
        ReadMonitor monitor;
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        CFileStatus after;
        // The monitored read must give the same digest as ReadFileDigest, and after receives the
        // file's status as the read ended.
        EXPECT_EQ(DigestUnchangingFile(file, path, kind, &monitor, &after), ReadFileDigest(path, kind)) << Label(kind);
        // Each byte is counted exactly once, so bytesRead ends at the file size.
        EXPECT_EQ(monitor.bytesRead.load(), static_cast<std::uint64_t>(size)) << Label(kind);
        EXPECT_EQ(after.m_size, static_cast<std::uint64_t>(size)) << Label(kind);

        ReadMonitor cancelled;
        // The cancel is set before the read begins.
        cancelled.cancelled = true;
        CFile again(path, CFile::modeRead | CFile::shareDenyWrite);
        // A cancel is expected to carry no OS error, hence -1.
        ExpectFileError([&] { static_cast<void>(DigestUnchangingFile(again, path, kind, &cancelled)); },
                        CFileException::cancelled, path, -1);
        // The read stops at its first report, long before the end.
        EXPECT_LT(cancelled.bytesRead.load(), static_cast<std::uint64_t>(size)) << Label(kind);
    }
}

}  // namespace
