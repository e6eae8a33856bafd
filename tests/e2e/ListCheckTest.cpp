// quillet --check against lists that a real run of the program saved: what changed since, what is
// gone, what is new, with the exit codes scripts rely on; beside a running window; stopped by a signal.

#include "ProgramFolderTest.h"
#include "tests/support/ErrorOutput.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 120000;

struct CheckRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

class ListCheckTest : public ProgramFolderTest {
protected:
    void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A run of the window that lists the files named and saves the list with what it saw of them.
    void ListAndSave(const QStringList& names)
    {
        QProcess window;
        Prepare(window);
        ErrorOutput errors(window);
        window.start(Program(), QStringList{QStringLiteral("-Q406")} + names);
        ASSERT_TRUE(window.waitForStarted(kTimeoutMs));
        ASSERT_TRUE(errors.WaitFor("quillet: handed-over paths: add ended", 1, kTimeoutMs));
        ASSERT_EQ(::kill(static_cast<pid_t>(window.processId()), SIGTERM), 0);
        ASSERT_TRUE(window.waitForFinished(kTimeoutMs));
        ASSERT_EQ(window.exitCode(), 0) << errors.Text().toStdString();
    }

    [[nodiscard]] CheckRun Check(const QStringList& arguments = {QStringLiteral("--check")})
    {
        QProcess check;
        Prepare(check);
        check.start(Program(), arguments);
        CheckRun run;
        if (!check.waitForFinished(kTimeoutMs))
            return run;
        run.exitCode = check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1;
        run.output = check.readAllStandardOutput();
        run.errors = check.readAllStandardError();
        return run;
    }

    [[nodiscard]] QByteArray Path(const QString& name) const { return QFile::encodeName(FilePath(name)); }
};

// Rewrites a file's bytes with others of the same length and puts its modification time back:
// what a failing disk or a tool that resets the time leaves.
void ChangeBytesKeepingSizeAndTime(const QString& path)
{
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    bytes[0] = static_cast<char>(bytes[0] ^ 0x20);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// One list saved by the program, then every kind of change made while it is closed; the check
// names each file that is not unchanged in list order, sums up, and exits with 1.
TEST_F(ListCheckTest, shouldNameWhatChangedSinceTheLastRunAndExitWithOne)
{
    for (const char* name : {"same.txt", "edited.txt", "bytes.txt", "gone.txt"})
        ASSERT_NO_FATAL_FAILURE(WriteFile(QString::fromLatin1(name), QByteArray(name) + " first contents"));
    ASSERT_NO_FATAL_FAILURE(ListAndSave({QStringLiteral("same.txt"), QStringLiteral("edited.txt"),
                                         QStringLiteral("bytes.txt"), QStringLiteral("gone.txt")}));

    ASSERT_NO_FATAL_FAILURE(WriteFile(QStringLiteral("edited.txt"), "edited.txt, longer second contents"));
    ASSERT_NO_FATAL_FAILURE(ChangeBytesKeepingSizeAndTime(FilePath(QStringLiteral("bytes.txt"))));
    ASSERT_TRUE(QFile::remove(FilePath(QStringLiteral("gone.txt"))));
    // A record another program added by hand has nothing stored: new.
    ASSERT_NO_FATAL_FAILURE(WriteFile(QStringLiteral("added.txt"), "added"));
    QFile settings(Settings());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    QByteArray text = settings.readAll();
    settings.close();
    ASSERT_TRUE(text.contains("ITEMCOUNT=4\r\n")) << text.toStdString();
    text.replace("ITEMCOUNT=4\r\n", "ITEMCOUNT=5\r\n");
    text += "[ITEM4]\r\nFILEPATH=" + Path(QStringLiteral("added.txt")) + "\r\n";
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(settings.write(text), text.size());
    settings.close();

    const CheckRun run = Check();

    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_EQ(run.output, "changed " + Path(QStringLiteral("edited.txt")) + "\n" +                   //
                              "changed-without-write " + Path(QStringLiteral("bytes.txt")) + "\n" +  //
                              "not-found " + Path(QStringLiteral("gone.txt")) + "\n" +               //
                              "new " + Path(QStringLiteral("added.txt")) + "\n" +                    //
                              "files=5 unchanged=1 changed=1 changed-without-write=1 not-found=1 "
                              "unreadable=0 new=1\n");
    EXPECT_EQ(run.errors, QByteArray()) << "a progress line where standard error is no terminal";
    // Only read: the settings file is as the check found it.
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), text);
}

struct ExitCase {
    const char* name;
    bool saved;       // a run of the window saved the list first
    bool changeFile;  // the listed file changed after that
    int exitCode;
    QByteArray summary;
};

class ListCheckExitTest : public ListCheckTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ListCheckExitTest, shouldExitWithTheCodeScriptsRelyOn)
{
    const ExitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteFile(QStringLiteral("a.txt"), "a"));
    if (c.saved) {
        ASSERT_NO_FATAL_FAILURE(ListAndSave({QStringLiteral("a.txt")}));
    }
    if (c.changeFile) {
        ASSERT_NO_FATAL_FAILURE(WriteFile(QStringLiteral("a.txt"), "another a"));
    }

    const CheckRun run = Check();

    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
    EXPECT_TRUE(run.output.endsWith(c.summary)) << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ListCheckExitTest,
    ::testing::Values(
        ExitCase{"allUnchanged", true, false, 0,
                 "files=1 unchanged=1 changed=0 changed-without-write=0 not-found=0 unreadable=0 new=0\n"},
        ExitCase{"oneChanged", true, true, 1,
                 "files=1 unchanged=0 changed=1 changed-without-write=0 not-found=0 unreadable=0 new=0\n"},
        // The check of a program that never saved a list is an error of the check, not of a file.
        ExitCase{"noSettingsFile", false, false, 2, ""}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// A window holds the list: the check reads it all the same, and the window goes on and saves.
TEST_F(ListCheckTest, shouldCheckWhileAWindowHoldsTheList)
{
    ASSERT_NO_FATAL_FAILURE(WriteFile(QStringLiteral("a.txt"), "a"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(QStringLiteral("b.txt"), "b"));
    ASSERT_NO_FATAL_FAILURE(ListAndSave({QStringLiteral("a.txt")}));
    QProcess window;
    Prepare(window);
    ErrorOutput errors(window);
    // Once it has added b.txt after its start-up read, the window holds the list for good.
    window.start(Program(), {QStringLiteral("-Q406"), QStringLiteral("b.txt")});
    ASSERT_TRUE(window.waitForStarted(kTimeoutMs));
    ASSERT_TRUE(errors.WaitFor("quillet: handed-over paths: add ended", 1, kTimeoutMs));

    const CheckRun run = Check({QStringLiteral("-c")});

    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, "files=1 unchanged=1 changed=0 changed-without-write=0 not-found=0 unreadable=0 new=0\n");
    EXPECT_EQ(window.state(), QProcess::Running);
    ASSERT_EQ(::kill(static_cast<pid_t>(window.processId()), SIGTERM), 0);
    ASSERT_TRUE(window.waitForFinished(kTimeoutMs));
    EXPECT_EQ(window.exitCode(), 0) << errors.Text().toStdString();
}

// SIGTERM while a file is read stops the check: 128 + 15, no summary, nothing written.
TEST_F(ListCheckTest, shouldStopOnTerminationWhileReading)
{
    // Sparse: 64 GiB of zeros take far longer to read than the signal takes to come.
    ASSERT_NO_FATAL_FAILURE(WriteFile(QStringLiteral("big.bin"), ""));
    ASSERT_EQ(::truncate(Path(QStringLiteral("big.bin")).constData(), off_t{64} << 30), 0);
    ASSERT_NO_FATAL_FAILURE(WriteFile(QStringLiteral("seed.txt"), "seed"));
    // Saved with a list of one small file; the big one listed by hand, so the save reads nothing big.
    ASSERT_NO_FATAL_FAILURE(ListAndSave({QStringLiteral("seed.txt")}));
    QFile settings(Settings());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    QByteArray text = settings.readAll();
    settings.close();
    text.replace("ITEMCOUNT=1\r\n", "ITEMCOUNT=2\r\n");
    text += "[ITEM1]\r\nFILEPATH=" + Path(QStringLiteral("big.bin")) + "\r\n";
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(settings.write(text), text.size());
    settings.close();

    QProcess check;
    Prepare(check);
    check.start(Program(), {QStringLiteral("--check")});
    ASSERT_TRUE(check.waitForStarted(kTimeoutMs));
    // Once the big file is open, the read is under way.
    const QByteArray big = Path(QStringLiteral("big.bin"));
    const auto readsBig = [&] {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(check.processId()));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[4096];
            const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
            if (length > 0 && QByteArray(target, length) == big)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(readsBig, kTimeoutMs));
    ASSERT_EQ(::kill(static_cast<pid_t>(check.processId()), SIGTERM), 0);
    ASSERT_TRUE(check.waitForFinished(kTimeoutMs));

    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(check.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(check.readAllStandardOutput(), QByteArray());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), text);
}

}  // namespace
