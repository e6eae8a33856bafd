#include "tests/support/NamedRows.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

namespace {

// The settings file as sections of keys; names as written.
using IniSections = QMap<QString, QMap<QString, QString>>;

IniSections ReadIni(const QString& path)
{
    IniSections sections;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QString section;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
            sections[section];
        } else if (const qsizetype equals = line.indexOf(u'='); equals > 0) {
            sections[section][line.left(equals)] = line.mid(equals + 1);
        }
    }
    return sections;
}

struct ProgramCase {
    const char* name;
    QStringList existingFiles;          // made in the program's folder
    QByteArray settings;                // the settings file before the run; empty: there is none
    QStringList expectedPaths;          // ITEM0, ITEM1, ... after the run, as stored
    QMap<QString, QString> staleItems;  // sections beyond the count, left as they were
};

class QuilletProgramTest : public ::testing::TestWithParam<ProgramCase> {};

// The program copied into a fresh folder, where it keeps its settings file, started in diagnostic
// mode without a terminal (so its lines come to the pipe), then asked to end as a system shut-down
// asks it: the list it saves tells what it loaded, refreshed and kept.
TEST_P(QuilletProgramTest, shouldRefreshAndSaveTheList)
{
    const ProgramCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramRun run(CopyProgramInto(dir.path(), QStringLiteral(QUILLET_PROGRAM)));
    for (const QString& name : c.existingFiles)
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir.filePath(name), name.toUtf8()));
    const QString settingsPath = dir.filePath(QStringLiteral("Quillet.ini"));
    if (!c.settings.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(
            WriteFile(settingsPath, QByteArray(c.settings).replace("$DIR", QFile::encodeName(dir.path()))));
    }

    ASSERT_TRUE(run.Start({QStringLiteral("-Q406")}));
    ASSERT_TRUE(run.ReadUntilCurrentDir());
    EXPECT_TRUE(run.Output().contains("CurrentDir=" + QFile::encodeName(dir.path()) + "\n"))
        << run.Output().toStdString();
    ASSERT_TRUE(run.WaitForTheStartupLoad());

    EXPECT_TRUE(run.TerminateAndWait());

    const IniSections saved = ReadIni(settingsPath);
    ASSERT_TRUE(saved.contains(QStringLiteral("SYSTEM")));
    EXPECT_EQ(saved[QStringLiteral("SYSTEM")][QStringLiteral("ITEMCOUNT")], QString::number(c.expectedPaths.size()));
    for (int i = 0; i < c.expectedPaths.size(); ++i) {
        const QString expected = QString(c.expectedPaths[i]).replace(QStringLiteral("$DIR"), dir.path());
        const QMap<QString, QString>& section = saved[QStringLiteral("ITEM%1").arg(i)];
        EXPECT_EQ(section[QStringLiteral("FILEPATH")], expected) << i;
        // What the start-up read saw of each file that exists is kept beside its path.
        const QString file = QDir(dir.path()).filePath(expected);
        if (QFile::exists(file))
            EXPECT_TRUE(section[QStringLiteral("LASTSEEN")].startsWith(Md5OfFile(file) + u' ')) << i;
        else
            EXPECT_FALSE(section.contains(QStringLiteral("LASTSEEN"))) << i;
    }
    for (auto stale = c.staleItems.cbegin(); stale != c.staleItems.cend(); ++stale) {
        const QString expected = QString(stale.value()).replace(QStringLiteral("$DIR"), dir.path());
        EXPECT_EQ(saved[stale.key()][QStringLiteral("FILEPATH")], expected) << stale.key().toStdString();
    }
    int itemSections = 0;
    for (auto section = saved.cbegin(); section != saved.cend(); ++section)
        itemSections += section.key().startsWith(QStringLiteral("ITEM")) ? 1 : 0;
    EXPECT_EQ(itemSections, c.expectedPaths.size() + c.staleItems.size());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QuilletProgramTest,
    ::testing::Values(
        ProgramCase{"fileNotFoundKept",
                    {"a.txt", "b.txt"},
                    "[SYSTEM]\r\nITEMCOUNT=3\r\n[ITEM0]\r\nFILEPATH=$DIR/a.txt\r\n[ITEM1]\r\nFILEPATH=$DIR/gone.txt\r\n"
                    "[ITEM2]\r\nFILEPATH=$DIR/b.txt\r\n",
                    {"$DIR/a.txt", "$DIR/gone.txt", "$DIR/b.txt"},
                    {}},
        ProgramCase{"sectionsBeyondTheCountLeft",
                    {"a.txt"},
                    "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=$DIR/a.txt\r\n[ITEM1]\r\nFILEPATH=$DIR/b.txt\r\n",
                    {"$DIR/a.txt"},
                    {{"ITEM1", "$DIR/b.txt"}}},
        ProgramCase{"firstStart", {"a.txt"}, "", {}, {}},
        ProgramCase{"relativeToProgram",
                    {"a.txt"},
                    "[SYSTEM]\r\nITEMCOUNT=2\r\n[ITEM0]\r\nFILEPATH=a.txt\r\n[ITEM1]\r\nFILEPATH=a.txt\r\n",
                    {"a.txt", "a.txt"},
                    {}}),
    RowName());

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A logout, a kill or Ctrl+C ends the run like Esc: the list is saved. Here the listed folder
// cannot be read, so start-up opens a message first; the signal must end that too.
TEST(QuilletProgramSignalTest, shouldSaveTheListWhenTerminatedInNormalMode)
{
    for (const bool withStartupMessage : {false, true}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        WriteAll(dir.filePath(QStringLiteral("a.txt")), "a");
        const QByteArray listed = QFile::encodeName(dir.path()) + (withStartupMessage ? "/folder" : "/a.txt");
        const QString settings = dir.filePath(QStringLiteral("Quillet.ini"));
        WriteAll(settings, "[SYSTEM]\nITEMCOUNT=1\n[ITEM0]\nFILEPATH=" + listed + "\n");
        ProgramRun run(CopyProgramInto(dir.path(), QStringLiteral(QUILLET_PROGRAM)));
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.WaitUntilSigtermIsHandled());
        // The signal comes at whatever moment the start has reached: during the read of the listed
        // files, or while the message about the unreadable one is on its way or up; each ends the run.

        ASSERT_TRUE(run.TerminateAndWait()) << withStartupMessage;

        // Written anew: the line ends are the program's own. The folder, which cannot be read, has
        // its path alone; what a read saw of the file may follow its path (the signal may come
        // before the read).
        const QByteArray saved = ReadAll(settings);
        const QByteArray path = "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=" + listed + "\r\n";
        if (withStartupMessage)
            EXPECT_EQ(saved, path);
        else
            EXPECT_TRUE(saved.startsWith(path)) << saved.toStdString();
    }
}

// A program folder whose name is not UTF-8 still holds the settings file.
TEST(QuilletProgramSignalTest, shouldKeepItsSettingsInAFolderWhoseNameIsNotUtf8)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\x93\xFA\x96\x7B";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // Qt would name the folder with U+FFFD; the program is copied in with the raw bytes.
    ProgramRun run(CopyProgramInto(dir.path(), QStringLiteral(QUILLET_PROGRAM)));
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("quillet"))).constData(),
                       (folder + "/quillet").constData()),
              0);
    // QProcess cannot name such a program; a shell takes the bytes.
    ASSERT_TRUE(run.StartThrough(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"),
                                  QStringLiteral("exec \"$(printf '%s/\\223\\372\\226{/quillet' \"$0\")\" -Q406"),
                                  dir.path()}));
    ASSERT_TRUE(run.ReadUntilCurrentDir());
    EXPECT_TRUE(run.Output().contains("CurrentDir=" + folder + "\n")) << run.Output().toStdString();

    ASSERT_TRUE(run.TerminateAndWait());
    struct stat status {};
    EXPECT_EQ(::stat((folder + "/Quillet.ini").constData(), &status), 0) << "no settings file in the program's folder";
}

// Two programs on one list: the second says so, runs, and never writes; the first keeps the file.
TEST(QuilletProgramSignalTest, shouldLeaveTheListToTheProgramThatOpenedItFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("Quillet.ini"));
    const QByteArray stored = "[SYSTEM]\nITEMCOUNT=0\n";
    WriteAll(settings, stored);
    const QString program = CopyProgramInto(dir.path(), QStringLiteral(QUILLET_PROGRAM));
    ProgramRun first(program);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.WaitUntilSigtermIsHandled());
    ProgramRun second(program);
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(second.WaitUntilSigtermIsHandled());
    ASSERT_TRUE(second.TerminateAndWait());
    EXPECT_EQ(ReadAll(settings), stored) << "the second program wrote the list";

    ASSERT_TRUE(first.TerminateAndWait());
    EXPECT_EQ(ReadAll(settings), QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"));
}

// When the display's connection breaks (the X server is gone without a signal), the toolkit ends
// the program; the list is saved on the way out all the same.
TEST(QuilletProgramDisplayTest, shouldSaveTheListWhenTheDisplayConnectionBreaks)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteAll(dir.filePath(QStringLiteral("a.txt")), "a");
    const QString settings = dir.filePath(QStringLiteral("Quillet.ini"));
    const QByteArray folder = QFile::encodeName(dir.path());
    WriteAll(settings, "[SYSTEM]\nITEMCOUNT=2\n[ITEM0]\nFILEPATH=" + folder + "/gone.txt\n[ITEM1]\nFILEPATH=" + folder +
                           "/a.txt\n");

    // The server writes its display number to the pipe once it takes connections.
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("800x600x24")});
    ASSERT_TRUE(server.waitForStarted(ProgramRun::kTimeoutMs));
    QByteArray display;
    while (!display.endsWith('\n')) {
        ASSERT_TRUE(server.waitForReadyRead(ProgramRun::kTimeoutMs)) << "Xvfb gave no display";
        display += server.readAllStandardOutput();
    }
    ProgramRun run(CopyProgramInto(dir.path(), QStringLiteral(QUILLET_PROGRAM)));
    QProcessEnvironment environment = run.Process().processEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
    run.Process().setProcessEnvironment(environment);
    ASSERT_TRUE(run.Start({QStringLiteral("-Q406")}));
    ASSERT_TRUE(run.WaitUntilSigtermIsHandled());
    EXPECT_TRUE(run.WaitForTheStartupLoad());

    server.kill();
    ASSERT_TRUE(server.waitForFinished(ProgramRun::kTimeoutMs));
    ASSERT_TRUE(run.Process().waitForFinished(ProgramRun::kTimeoutMs)) << "the program outlived its display";

    // The file that is not there stays listed.
    const IniSections saved = ReadIni(settings);
    EXPECT_EQ(saved.value(QStringLiteral("SYSTEM")).value(QStringLiteral("ITEMCOUNT")), QStringLiteral("2"))
        << run.Process().readAllStandardError().toStdString();
    EXPECT_EQ(saved.value(QStringLiteral("ITEM0")).value(QStringLiteral("FILEPATH")),
              dir.filePath(QStringLiteral("gone.txt")));
    EXPECT_EQ(saved.value(QStringLiteral("ITEM1")).value(QStringLiteral("FILEPATH")),
              dir.filePath(QStringLiteral("a.txt")));
}

}  // namespace
