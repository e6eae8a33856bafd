#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 60000;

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
    QStringList existingFiles;        // made in the program's folder
    QByteArray settings;              // the settings file before the run; empty: there is none
    QStringList expectedPaths;        // ITEM0, ITEM1, ... after the run, as stored
    QMap<QString, QString> staleItems;  // sections beyond the count, left as they were
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const ProgramCase& row, std::ostream* out)
{
    *out << row.name;
}

class QuilletProgramTest : public ::testing::TestWithParam<ProgramCase> {};

// The program copied into a fresh folder, where it keeps its settings file, started in diagnostic
// mode without a terminal (so its lines come to the pipe), then asked to end as a system shut-down
// asks it: the list it saves tells what it loaded, refreshed and kept.
TEST_P(QuilletProgramTest, shouldRefreshAndSaveTheList)
{
    const ProgramCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("quillet"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PROGRAM), program));
    for (const QString& name : c.existingFiles)
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir.filePath(name), name.toUtf8()));
    const QString settingsPath = dir.filePath(QStringLiteral("Quillet.ini"));
    if (!c.settings.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(
            WriteFile(settingsPath, QByteArray(c.settings).replace("$DIR", QFile::encodeName(dir.path()))));
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    // Started from elsewhere: relative paths in the list must still mean the program's folder.
    process.setWorkingDirectory(QDir::rootPath());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(program, {QStringLiteral("-Q406")});
    ASSERT_TRUE(process.waitForStarted(kTimeoutMs)) << process.errorString().toStdString();

    QByteArray output;
    while (!output.contains("CurrentDir=") || !output.endsWith('\n')) {
        ASSERT_TRUE(process.waitForReadyRead(kTimeoutMs)) << output.toStdString();
        output += process.readAllStandardOutput();
    }
    EXPECT_TRUE(output.contains("CurrentDir=" + QFile::encodeName(dir.path()) + "\n")) << output.toStdString();

    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const IniSections saved = ReadIni(settingsPath);
    ASSERT_TRUE(saved.contains(QStringLiteral("SYSTEM")));
    EXPECT_EQ(saved[QStringLiteral("SYSTEM")][QStringLiteral("ITEMCOUNT")], QString::number(c.expectedPaths.size()));
    for (int i = 0; i < c.expectedPaths.size(); ++i) {
        const QString expected = QString(c.expectedPaths[i]).replace(QStringLiteral("$DIR"), dir.path());
        EXPECT_EQ(saved[QStringLiteral("ITEM%1").arg(i)][QStringLiteral("FILEPATH")], expected) << i;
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
        ProgramCase{"vanishedFileDropped",
                    {"a.txt", "b.txt"},
                    "[SYSTEM]\r\nITEMCOUNT=3\r\n[ITEM0]\r\nFILEPATH=$DIR/a.txt\r\n[ITEM1]\r\nFILEPATH=$DIR/gone.txt\r\n"
                    "[ITEM2]\r\nFILEPATH=$DIR/b.txt\r\n",
                    {"$DIR/a.txt", "$DIR/b.txt"},
                    {{"ITEM2", "$DIR/b.txt"}}},
        ProgramCase{"firstStart", {"a.txt"}, "", {}, {}},
        ProgramCase{"relativeToProgram",
                    {"a.txt"},
                    "[SYSTEM]\r\nITEMCOUNT=2\r\n[ITEM0]\r\nFILEPATH=a.txt\r\n[ITEM1]\r\nFILEPATH=a.txt\r\n",
                    {"a.txt", "a.txt"},
                    {}}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

}  // namespace
