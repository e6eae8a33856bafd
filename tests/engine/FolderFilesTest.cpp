#include "engine/FolderFiles.h"

#include "engine/WorkProgress.h"
#include "platform/FileDescriptor.h"
#include "platform/FileSystemPath.h"
#include "tests/support/Md5Vectors.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FolderFilesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    [[nodiscard]] QString PathOf(const QString& name) const { return m_dir.path() + u'/' + name; }
    QString MakeFile(const QString& name, const QByteArray& content = "a")
    {
        WriteFile(PathOf(name), content);
        return PathOf(name);
    }
    void MakeFolder(const QString& name) { ASSERT_TRUE(QDir().mkpath(PathOf(name))) << name.toStdString(); }
    void MakeLink(const QString& target, const QString& name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(PathOf(name)).constData()), 0)
            << name.toStdString();
    }

    [[nodiscard]] static QStringList Names(const std::vector<QString>& paths)
    {
        QStringList names;
        for (const QString& path : paths)
            names << path;
        return names;
    }

    ScratchDir m_dir;
    WorkProgress m_progress;
};

TEST_F(FolderFilesTest, shouldWalkSubfoldersInNameOrderWhereTheirNamesStand)
{
    MakeFile("m.txt");
    MakeFolder("b");
    MakeFile("b/z.txt");
    MakeFile("b/a.txt");
    MakeFolder("b/c");
    MakeFile("b/c/x");
    MakeFile("a.txt");
    MakeFolder("z");
    MakeFile("z/1");

    const FolderFiles found = ListFolderFiles(m_dir.path(), m_progress);

    EXPECT_EQ(Names(found.m_files), (QStringList{PathOf("a.txt"), PathOf("b/a.txt"), PathOf("b/c/x"), PathOf("b/z.txt"),
                                                 PathOf("m.txt"), PathOf("z/1")}));
    EXPECT_TRUE(found.m_failures.empty());
}

TEST_F(FolderFilesTest, shouldFollowNoSymbolicLinkAndTakeRegularFilesOnly)
{
    const QString a = MakeFile("a.txt");
    MakeFolder("sub");
    MakeFile("sub/inner.txt");
    MakeLink(a, "link-to-file");
    MakeLink(PathOf("sub"), "link-to-folder");
    MakeLink(PathOf("nowhere"), "dangling");
    ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf("pipe")).constData(), 0600), 0);

    const FolderFiles found = ListFolderFiles(m_dir.path(), m_progress);

    EXPECT_EQ(Names(found.m_files), (QStringList{a, PathOf("sub/inner.txt")}));
    EXPECT_TRUE(found.m_failures.empty());
}

TEST_F(FolderFilesTest, shouldKeepTheBytesOfANameThatIsNotUtf8)
{
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/\x83\x65\x83X";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray file = folder + "/\xff.txt";
    WriteFile(DecodeFileName(file), "a");

    const FolderFiles found = ListFolderFiles(m_dir.path(), m_progress);

    ASSERT_EQ(found.m_files.size(), 1u);
    EXPECT_EQ(EncodeFileName(found.m_files[0]), file);
}

TEST_F(FolderFilesTest, shouldNameAFolderItCannotOpenAndWalkTheRest)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser opens every folder";
    MakeFolder("closed");
    MakeFile("closed/hidden.txt");
    const QString open = MakeFile("open.txt");
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("closed")).constData(), 0), 0);

    const FolderFiles found = ListFolderFiles(m_dir.path(), m_progress);
    ASSERT_EQ(::chmod(QFile::encodeName(PathOf("closed")).constData(), 0700), 0);

    EXPECT_EQ(Names(found.m_files), (QStringList{open}));
    ASSERT_EQ(found.m_failures.size(), 1u);
    EXPECT_EQ(found.m_failures[0].m_strFileName, PathOf("closed"));
    EXPECT_EQ(found.m_failures[0].m_cause, CFileException::accessDenied);
}

TEST_F(FolderFilesTest, shouldThrowWhenTheFolderItselfCannotBeRead)
{
    const QString missing = PathOf("missing");
    try {
        static_cast<void>(ListFolderFiles(missing, m_progress));
        FAIL() << "no error";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(error.m_strFileName, missing);
    }
}

// Folders one inside the other, each named "d", made and removed through descriptors alone: no path
// of the deeper ones fits in PATH_MAX, and no tool that walks by path or recursion can remove them.
// Folder k (the top is 0) holds the files named for it.
class DeepFolders {
public:
    DeepFolders(const QString& top, int depth, std::map<int, std::vector<const char*>> files)
        : m_depth(depth), m_files(std::move(files)),
          m_fd(::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd.get(), 0);
        for (int level = 0; level <= depth && m_fd.get() >= 0; ++level) {
            for (const char* name : m_files[level]) {
                const FileDescriptor file(::openat(m_fd.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
                EXPECT_GE(file.get(), 0) << level;
            }
            if (level == depth)
                break;
            EXPECT_EQ(::mkdirat(m_fd.get(), "d", 0700), 0) << level;
            m_fd = FileDescriptor(::openat(m_fd.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            m_made = level + 1;
        }
    }
    // From the bottom up, each folder by ".." from the one below it.
    ~DeepFolders()
    {
        for (int level = m_made; level >= 0 && m_fd.get() >= 0; --level) {
            for (const char* name : m_files[level])
                EXPECT_EQ(::unlinkat(m_fd.get(), name, 0), 0) << level;
            if (level == 0)
                break;
            FileDescriptor up(::openat(m_fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            EXPECT_EQ(::unlinkat(up.get(), "d", AT_REMOVEDIR), 0) << level;
            m_fd = std::move(up);
        }
    }
    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;

private:
    int m_depth;
    int m_made = 0;
    std::map<int, std::vector<const char*>> m_files;
    FileDescriptor m_fd;
};

// What a walk in a process of its own found, and what that process cost.
struct WalkInChild {
    QStringList found;  // "<depth> <name>" of each file, in the walk's order
    int failures = -1;
    bool exitedNormally = false;
    long peakKiB = 0;
    long startKiB = 0;  // resident when the child started, which it shares with this process
};

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Walks the folder in a child process that may keep no more than openFiles descriptors open beyond
// those it has, so that a walk that crashes or runs out of descriptors fails the test alone.
WalkInChild WalkInAChildProcess(const QString& folder, int openFiles)
{
    int pipe[2];
    EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    WalkInChild walk;
    walk.startKiB = ResidentKiB();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        int highest = 0;
        for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            highest = std::max(highest, fd.toInt());
        const rlimit limit{static_cast<rlim_t>(highest + 1 + openFiles), static_cast<rlim_t>(highest + 1 + openFiles)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(2);
        WorkProgress progress;
        const FolderFiles found = ListFolderFiles(folder, progress);
        QByteArray report = QByteArray::number(static_cast<qulonglong>(found.m_failures.size())) + '\n';
        const QByteArray top = QFile::encodeName(folder);
        for (const QString& file : found.m_files) {
            const QByteArray path = EncodeFileName(file);
            const QByteArray below = path.mid(top.size());
            report += QByteArray::number(below.count('/') - 1) + ' ' + below.mid(below.lastIndexOf('/') + 1) + '\n';
        }
        for (qsizetype written = 0; written < report.size();) {
            const ssize_t n =
                ::write(pipe[1], report.constData() + written, static_cast<std::size_t>(report.size() - written));
            if (n <= 0)
                ::_exit(3);
            written += n;
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    const QByteArray report = ReadToEnd(pipe[0]);
    ::close(pipe[0]);
    int status = 0;
    rusage usage{};
    EXPECT_EQ(::wait4(child, &status, 0, &usage), child);
    walk.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    walk.peakKiB = usage.ru_maxrss;
    QList<QByteArray> lines = report.split('\n');
    walk.failures = lines.isEmpty() ? -1 : lines.takeFirst().toInt();
    for (const QByteArray& line : lines) {
        if (!line.isEmpty())
            walk.found << QString::fromLatin1(line);
    }
    return walk;
}

// A tree deeper than any path can name: walked without recursion, with a bounded number of open
// folders and memory that grows with the depth alone, every file found in name order.
TEST_F(FolderFilesTest, shouldWalkAHundredThousandFoldersDeepWithFewDescriptors)
{
    // In memory where the system has a folder there: some disk file systems take minutes to remove
    // a chain of folders this deep.
    const bool inMemory =
        QFileInfo(QStringLiteral("/dev/shm")).isDir() && QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    ScratchDir top(inMemory ? QStringLiteral("/dev/shm/quillet-deep-XXXXXX")
                            : QDir::tempPath() + QStringLiteral("/quillet-deep-XXXXXX"));
    ASSERT_TRUE(top.isValid());
    constexpr int kDepth = 100000;
    const DeepFolders deep(top.path(), kDepth,
                           {{0, {"c", "z"}}, {1, {"z"}}, {25, {"c"}}, {50000, {"c", "z"}}, {kDepth, {"f"}}});

    const WalkInChild walk = WalkInAChildProcess(top.path(), 40);

    ASSERT_TRUE(walk.exitedNormally);
    EXPECT_EQ(walk.failures, 0);
    EXPECT_EQ(walk.found, (QStringList{QStringLiteral("0 c"), QStringLiteral("25 c"), QStringLiteral("50000 c"),
                                       QStringLiteral("100000 f"), QStringLiteral("50000 z"), QStringLiteral("1 z"),
                                       QStringLiteral("0 z")}));
    // The path of each folder kept for the whole walk would take 10 GB; what it holds per folder on
    // the way down is a name and a few numbers.
    EXPECT_LT(walk.peakKiB - walk.startKiB, 256 * 1024) << walk.peakKiB << " KiB at the peak";
}

TEST_F(FolderFilesTest, shouldStopWalkingOnceCancelled)
{
    MakeFile("a.txt");
    MakeFile("b.txt");
    m_progress.Cancel();

    EXPECT_TRUE(ListFolderFiles(m_dir.path(), m_progress).m_files.empty());
}

}  // namespace
