// The program as `cmake --install` lays it out under /usr (inside the folder QUILLET_INSTALL_ROOT):
// the files where the desktop looks for them, a desktop entry that starts the installed program with
// the installed icon, and the installed program started the ways a user starts it.

#include "tests/app/QtPrinters.h"
#include "tests/support/ErrorOutput.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ProgramRun.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

const QString kAppId = QStringLiteral(QUILLET_APP_ID);

// The installed /usr.
QString Usr()
{
    return QStringLiteral(QUILLET_INSTALL_ROOT "/usr");
}

QString Bin()
{
    return Usr() + QStringLiteral("/bin");
}

// The installed program keeps its list beside itself.
QString SettingsFile()
{
    return Bin() + QStringLiteral("/Quillet.ini");
}

struct InstalledFileCase {
    const char* name;
    QString path;  // under /usr
    int iconSize;  // the PNG's width and height; 0 for any other file
};

class InstalledFileTest : public ::testing::TestWithParam<InstalledFileCase> {};

TEST_P(InstalledFileTest, shouldBeWhereTheDesktopLooksForIt)
{
    const InstalledFileCase& c = GetParam();
    const QString path = Usr() + u'/' + c.path;

    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    if (c.iconSize > 0) {
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("png"));
        EXPECT_EQ(reader.size(), QSize(c.iconSize, c.iconSize));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, InstalledFileTest,
    ::testing::Values(
        InstalledFileCase{"desktopEntry", QStringLiteral("share/applications/") + kAppId + QStringLiteral(".desktop"),
                          0},
        InstalledFileCase{"appStreamMetadata",
                          QStringLiteral("share/metainfo/") + kAppId + QStringLiteral(".metainfo.xml"), 0},
        InstalledFileCase{"icon16", QStringLiteral("share/icons/hicolor/16x16/apps/quillet.png"), 16},
        InstalledFileCase{"icon24", QStringLiteral("share/icons/hicolor/24x24/apps/quillet.png"), 24},
        InstalledFileCase{"icon32", QStringLiteral("share/icons/hicolor/32x32/apps/quillet.png"), 32},
        InstalledFileCase{"icon48", QStringLiteral("share/icons/hicolor/48x48/apps/quillet.png"), 48},
        InstalledFileCase{"icon256", QStringLiteral("share/icons/hicolor/256x256/apps/quillet.png"), 256},
        InstalledFileCase{"scalableIcon", QStringLiteral("share/icons/hicolor/scalable/apps/quillet.svg"), 0}),
    RowName());

// The keys of the desktop entry's main group.
QMap<QString, QString> ReadDesktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    bool inEntry = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(u'['))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (const qsizetype equals = line.indexOf(u'='); inEntry && equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

TEST(InstalledDesktopEntryTest, shouldStartTheInstalledProgramWithTheInstalledIcon)
{
    const QMap<QString, QString> entry =
        ReadDesktopEntry(Usr() + QStringLiteral("/share/applications/") + kAppId + QStringLiteral(".desktop"));

    const QString command = entry.value(QStringLiteral("Exec")).section(u' ', 0, 0);
    ASSERT_FALSE(command.isEmpty());
    EXPECT_TRUE(QFileInfo(Usr() + QStringLiteral("/bin/") + command).isExecutable()) << command.toStdString();
    const QString icon = entry.value(QStringLiteral("Icon"));
    ASSERT_FALSE(icon.isEmpty());
    for (const int size : {16, 24, 32, 48, 256}) {
        EXPECT_TRUE(QFile::exists(Usr() + QStringLiteral("/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon)))
            << size;
    }
    EXPECT_TRUE(QFile::exists(Usr() + QStringLiteral("/share/icons/hicolor/scalable/apps/%1.svg").arg(icon)));
}

// "Open with Quillet" in a file manager: the entry's Exec line with %F expanded to the chosen files,
// as a launcher expands it, starts the installed program, which lists them and saves them.
TEST(InstalledDesktopEntryTest, shouldListTheFilesTheLauncherHandsToTheExecLine)
{
    constexpr int kTimeoutMs = ProgramRun::kTimeoutMs;
    const QMap<QString, QString> entry =
        ReadDesktopEntry(Usr() + QStringLiteral("/share/applications/") + kAppId + QStringLiteral(".desktop"));
    QStringList exec = entry.value(QStringLiteral("Exec")).split(u' ', Qt::SkipEmptyParts);
    ASSERT_EQ(exec.count(QStringLiteral("%F")), 1) << entry.value(QStringLiteral("Exec")).toStdString();
    QTemporaryDir files;
    QTemporaryDir runtime;
    ASSERT_TRUE(files.isValid() && runtime.isValid());
    const QStringList chosen = {files.filePath(QStringLiteral("one file.txt")),
                                files.filePath(QStringLiteral("b.txt"))};
    for (const QString& path : chosen) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("x"), 1);
    }
    const qsizetype at = exec.indexOf(QStringLiteral("%F"));
    exec.removeAt(at);
    for (qsizetype i = 0; i < chosen.size(); ++i)
        exec.insert(at + i, chosen[i]);
    exec.append(QStringLiteral("-Q406"));

    QFile::remove(SettingsFile());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("PATH"), Bin() + u':' + environment.value(QStringLiteral("PATH")));
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([] { ::setsid(); });
    ErrorOutput errors(process);
    process.start(QStringLiteral("/usr/bin/env"), exec);
    ASSERT_TRUE(process.waitForStarted(kTimeoutMs));

    // In diagnostic mode the program says when the add of the paths it was given has ended.
    ASSERT_TRUE(errors.WaitFor("quillet: handed-over paths: add ended", 1, kTimeoutMs));
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << errors.Text().toStdString();

    QFile saved(SettingsFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray list = saved.readAll();
    for (qsizetype i = 0; i < chosen.size(); ++i)
        EXPECT_TRUE(list.contains(QStringLiteral("[ITEM%1]\r\nFILEPATH=%2\r\n").arg(i).arg(chosen[i]).toUtf8()))
            << list.toStdString();
    QFile::remove(SettingsFile());
}

struct StartCase {
    const char* name;
    bool throughPath;  // started by name from PATH, as a desktop starts it, rather than by its path
};

class InstalledProgramTest : public ::testing::TestWithParam<StartCase> {};

// Started offscreen in diagnostic mode, the installed program makes its own folder current, runs its
// window, and at the shut-down signal ends cleanly, having saved its list.
TEST_P(InstalledProgramTest, shouldStartOffscreenAndEndCleanlyOnTheShutDownSignal)
{
    const StartCase& c = GetParam();
    const QString bin = Usr() + QStringLiteral("/bin");
    const QString settings = bin + QStringLiteral("/Quillet.ini");
    QFile::remove(settings);

    ProgramRun run(bin + QStringLiteral("/quillet"));
    if (c.throughPath) {
        // env looks the name up and replaces itself with the program, whose first argument then
        // holds no folder.
        const QString path = bin + u':' + run.Process().processEnvironment().value(QStringLiteral("PATH"));
        ASSERT_TRUE(
            run.StartThrough(QStringLiteral("/usr/bin/env"),
                             {QStringLiteral("PATH=") + path, QStringLiteral("quillet"), QStringLiteral("-Q406")}));
    } else {
        ASSERT_TRUE(run.Start({QStringLiteral("-Q406")}));
    }
    ASSERT_TRUE(run.ReadUntilCurrentDir());
    EXPECT_TRUE(run.Output().contains("CurrentDir=" + QFile::encodeName(bin) + '\n')) << run.Output().toStdString();

    EXPECT_TRUE(run.TerminateAndWait());
    EXPECT_TRUE(QFile::exists(settings));
    QFile::remove(settings);
}

INSTANTIATE_TEST_SUITE_P(Starts, InstalledProgramTest,
                         ::testing::Values(StartCase{"byItsPath", false}, StartCase{"byNameThroughPath", true}),
                         RowName());

}  // namespace
