#include "platform/WholeFileWrite.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/file.h>
#include <sys/stat.h>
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

// A process killed during a save leaves its temporary file behind; the next save into the folder
// removes it, but never a file another writer holds or one that is not a temporary of this target.
TEST_F(WholeFileWriteTest, shouldRemoveTheTemporaryFilesThatAKilledSaveLeftBehind)
{
    const QString path = PathOf(QStringLiteral("Quillet.ini"));
    WriteWholeFile(path, "old");
    for (const char* name : {".Quillet.ini.1k2j3h", ".Quillet.ini.zz9", ".Quillet.ini.held", ".Quillet.ini.",
                             ".Quillet.ini.NOT-OURS", ".other.md5.1k2j3h", "Quillet.ini.1k2j3h"})
        WriteWholeFile(PathOf(QString::fromLatin1(name)), "left behind");
    QFile held(PathOf(QStringLiteral(".Quillet.ini.held")));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

    WriteWholeFile(path, "new");

    EXPECT_EQ(Read(path), QByteArray("new"));
    ExpectFolderHoldsOnly({QStringLiteral(".Quillet.ini."), QStringLiteral(".Quillet.ini.NOT-OURS"),
                           QStringLiteral(".Quillet.ini.held"), QStringLiteral(".other.md5.1k2j3h"),
                           QStringLiteral("Quillet.ini"), QStringLiteral("Quillet.ini.1k2j3h")});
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
