#include "platform/WholeFileWrite.h"

#include "platform/CFileException.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class WholeFileWriteTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    [[nodiscard]] QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    static mode_t ModeOf(const QString& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st.st_mode & 07777;
    }

    // Nothing but the named entries is left in the folder: no temporary file stays behind.
    void ExpectFolderHoldsOnly(const QStringList& names) const
    {
        EXPECT_EQ(QDir(m_dir.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                  names);
    }

    QTemporaryDir m_dir;
};

TEST_F(WholeFileWriteTest, shouldMakeANewFileWithTheUsualRights)
{
    const mode_t previous = ::umask(022);
    const QString path = PathOf(QStringLiteral("new.md5"));
    WriteWholeFile(path, "line one\nline two\n");
    ::umask(previous);

    EXPECT_EQ(Read(path), QByteArray("line one\nline two\n"));
    EXPECT_EQ(ModeOf(path), mode_t{0644});
    ExpectFolderHoldsOnly({QStringLiteral("new.md5")});
}

TEST_F(WholeFileWriteTest, shouldReplaceAFileWholeAndKeepItsRights)
{
    const QString path = PathOf(QStringLiteral("old.md5"));
    WriteWholeFile(path, QByteArray(100000, 'x'));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    WriteWholeFile(path, "short\n");
    EXPECT_EQ(Read(path), QByteArray("short\n"));
    EXPECT_EQ(ModeOf(path), mode_t{0640});

    WriteWholeFile(path, QByteArray());
    EXPECT_EQ(Read(path), QByteArray());
    ExpectFolderHoldsOnly({QStringLiteral("old.md5")});
}

TEST_F(WholeFileWriteTest, shouldWriteANameThatIsNotUtf8ByItsBytes)
{
    const QByteArray native = QFile::encodeName(m_dir.path()) + "/sums-\x93\xFA\xFF.md5";
    WriteWholeFile(DecodeFileName(native), "abc");

    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_size, 3);
    // The folder is removed through names as text, which cannot name this file.
    EXPECT_EQ(::unlink(native.constData()), 0);
}

TEST_F(WholeFileWriteTest, shouldWriteThroughASymbolicLinkAndKeepTheLink)
{
    const QString target = PathOf(QStringLiteral("target.md5"));
    WriteWholeFile(target, "old");
    const QString link = PathOf(QStringLiteral("link.md5"));
    ASSERT_TRUE(QFile::link(target, link));

    WriteWholeFile(link, "new");

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(target), QByteArray("new"));
}

// A link whose target does not exist yet (a drive not mounted, a folder not made yet) is the user's
// way to the real file: it is never replaced by a plain file.
TEST_F(WholeFileWriteTest, shouldKeepALinkWhoseTargetDoesNotExistYet)
{
    ASSERT_TRUE(QDir().mkdir(PathOf(QStringLiteral("mounted"))));
    const struct {
        const char* name;
        QString linkTarget;  // as the link holds it
        QString written;     // the file the write must create
    } cases[] = {
        {"absolute target", PathOf(QStringLiteral("mounted/abs.md5")), PathOf(QStringLiteral("mounted/abs.md5"))},
        {"relative target", QStringLiteral("mounted/rel.md5"), PathOf(QStringLiteral("mounted/rel.md5"))},
    };
    for (const auto& c : cases) {
        const QString link = PathOf(QStringLiteral("link-%1").arg(QString::fromLatin1(c.name).replace(u' ', u'-')));
        ASSERT_EQ(::symlink(QFile::encodeName(c.linkTarget).constData(), QFile::encodeName(link).constData()), 0);

        WriteWholeFile(link, "through the link");

        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.name;
        EXPECT_EQ(Read(c.written), QByteArray("through the link")) << c.name;
    }

    // Where the target's folder does not exist, the write fails there and the link stays.
    const QString unmounted = PathOf(QStringLiteral("link-unmounted"));
    ASSERT_TRUE(QFile::link(PathOf(QStringLiteral("not-mounted/list.md5")), unmounted));
    try {
        WriteWholeFile(unmounted, "new");
        ADD_FAILURE() << "no error";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_lOsError, ENOENT);
        EXPECT_EQ(error.m_strFileName, unmounted);
    }
    EXPECT_TRUE(QFileInfo(unmounted).isSymLink());
}

// Runs the write in a child process that the system stops once it has written limit bytes of any
// file (SIGXFSZ), as a kill or a crash in the middle of a save would. Returns whether the child was
// stopped that way.
bool KilledPartWayThrough(const QString& path, const QByteArray& bytes, rlim_t limit, bool unnamedTemporaries)
{
    const pid_t child = ::fork();
    if (child == 0) {
        SetUnnamedTemporaryFilesForTesting(unnamedTemporaries);
        const rlimit fileSize{limit, limit};
        ::signal(SIGXFSZ, SIG_DFL);
        if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            ::_exit(2);
        try {
            WriteWholeFile(path, bytes);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

bool FileSystemHasUnnamedFiles(const QString& folder)
{
    const FileDescriptor fd(::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    return fd.get() >= 0;
}

// A save killed part-way through leaves nothing behind where the file system has unnamed files.
TEST_F(WholeFileWriteTest, shouldLeaveNothingBehindWhenKilledWhileWriting)
{
    if (!FileSystemHasUnnamedFiles(m_dir.path()))
        GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
    const QString path = PathOf(QStringLiteral("Quillet.ini"));
    WriteWholeFile(path, "old");

    ASSERT_TRUE(KilledPartWayThrough(path, QByteArray(1 << 20, 'x'), 4096, true));

    EXPECT_EQ(Read(path), QByteArray("old"));
    ExpectFolderHoldsOnly({QStringLiteral("Quillet.ini")});
}

// The next save removes what a killed save of the same file left, and only that: a user's backups
// and temporary files of their own stay, whatever they are called, and so does a temporary file that
// another writer still holds or one of another file.
TEST_F(WholeFileWriteTest, shouldRemoveOnlyWhatAKilledSaveOfTheSameFileLeftBehind)
{
    const QString path = PathOf(QStringLiteral("Quillet.ini"));
    WriteWholeFile(path, "old");
    // Where the file system has no unnamed files, a killed save leaves a file under a marked name.
    ASSERT_TRUE(KilledPartWayThrough(path, QByteArray(1 << 20, 'x'), 4096, false));
    QStringList leftBehind =
        QDir(m_dir.path()).entryList({QStringLiteral(".Quillet.ini.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(leftBehind.size(), 1) << leftBehind.join(u' ').toStdString();
    EXPECT_TRUE(leftBehind[0].startsWith(QStringLiteral(".Quillet.ini.~quillet-save."))) << leftBehind[0].toStdString();
    const QString held = leftBehind[0].left(leftBehind[0].size() - 1) + (leftBehind[0].endsWith(u'0') ? u'1' : u'0');

    const char* const usersOwn[] = {
        ".Quillet.ini.bak",
        ".Quillet.ini.old",
        ".Quillet.ini.k3j9x0",
        ".Quillet.ini.",
        ".Quillet.ini.~quillet-save.",
        ".Quillet.ini.~quillet-save.NOT-OURS!!",
        ".Quillet.ini.~quillet-save.0123456789abc",
        ".list.md5.tmp",
        ".other.md5.~quillet-save.0123456789ab",
        "Quillet.ini.~quillet-save.0123456789ab",
    };
    for (const char* name : usersOwn)
        WriteFile(PathOf(QString::fromLatin1(name)), "the user's own");
    WriteFile(PathOf(held), "another writer's");
    QFile holding(PathOf(held));
    ASSERT_TRUE(holding.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(holding.handle(), LOCK_EX | LOCK_NB), 0);

    WriteWholeFile(path, "new");

    EXPECT_EQ(Read(path), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(PathOf(leftBehind[0])));
    EXPECT_TRUE(QFileInfo::exists(PathOf(held)));
    for (const char* name : usersOwn)
        EXPECT_EQ(Read(PathOf(QString::fromLatin1(name))), QByteArray("the user's own")) << name;
}

TEST_F(WholeFileWriteTest, shouldTakeTheContentFromAnOpenFileWithoutMovingIt)
{
    QTemporaryFile content;
    ASSERT_TRUE(content.open());
    const QByteArray bytes = QByteArray("line\n").repeated(50000);
    ASSERT_EQ(content.write(bytes), bytes.size());
    ASSERT_TRUE(content.flush());
    const off_t position = ::lseek(content.handle(), 0, SEEK_CUR);

    for (const bool unnamed : {true, false}) {
        SetUnnamedTemporaryFilesForTesting(unnamed);
        const QString path = PathOf(unnamed ? QStringLiteral("unnamed.txt") : QStringLiteral("named.txt"));
        WriteWholeFile(path, "older and longer than nothing");
        WriteWholeFileFrom(path, content.handle());
        EXPECT_EQ(Read(path), bytes) << unnamed;
    }
    SetUnnamedTemporaryFilesForTesting(true);
    EXPECT_EQ(::lseek(content.handle(), 0, SEEK_CUR), position);
    ExpectFolderHoldsOnly({QStringLiteral("named.txt"), QStringLiteral("unnamed.txt")});
}

TEST_F(WholeFileWriteTest, shouldRefuseWhatItCannotWriteAndLeaveItAsItWas)
{
    const QString readOnly = PathOf(QStringLiteral("read-only.md5"));
    WriteWholeFile(readOnly, "kept");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString folder = PathOf(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));

    const struct {
        const char* name;
        QString path;
        int cause;
        long osError;
    } cases[] = {
        {"no such folder", PathOf(QStringLiteral("missing/x.md5")), CFileException::fileNotFound, ENOENT},
        {"a folder", folder, CFileException::accessDenied, EISDIR},
        // Not even the superuser replaces a file that its owner may not write.
        {"read-only file", readOnly, CFileException::accessDenied, EACCES},
    };
    for (const auto& c : cases) {
        try {
            WriteWholeFile(c.path, "new");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CFileException& error) {
            EXPECT_EQ(error.m_cause, c.cause) << c.name;
            EXPECT_EQ(error.m_lOsError, c.osError) << c.name;
            EXPECT_EQ(error.m_strFileName, c.path) << c.name;
        }
    }
    EXPECT_EQ(Read(readOnly), QByteArray("kept"));
    ExpectFolderHoldsOnly({QStringLiteral("folder"), QStringLiteral("read-only.md5")});
}

TEST_F(WholeFileWriteTest, shouldWriteInPlaceWhereTheFolderTakesNoNewFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may make files in any folder";
    const QString path = PathOf(QStringLiteral("in-place.md5"));
    WriteWholeFile(path, "old content, longer");
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0555), 0);

    WriteWholeFile(path, "new");
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);

    EXPECT_EQ(Read(path), QByteArray("new"));
}

}  // namespace
