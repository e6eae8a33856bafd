// Qt's own command-line options have no effect on the program: every argument means what the
// program says it means. Qt's environment variable for the platform still works.

#include "tests/app/QtPrinters.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ProgramRun.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QProcessEnvironment ChildEnvironment(const QString& platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // The probe's style must come from Qt's default, not from the developer's choice.
    environment.remove(QStringLiteral("QT_STYLE_OVERRIDE"));
    return environment;
}

// The inodes of the TCP sockets of this machine that are listening.
QSet<QByteArray> ListeningSocketInodes()
{
    QSet<QByteArray> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            constexpr qsizetype kState = 3;
            constexpr qsizetype kInode = 9;
            if (fields.size() > kInode && fields[kState] == "0A")
                inodes.insert(fields[kInode]);
        }
    }
    return inodes;
}

// The listening TCP sockets that the process holds open, as "socket:[inode]".
QStringList ListeningSocketsOf(qint64 pid)
{
    const QSet<QByteArray> listening = ListeningSocketInodes();
    QStringList held;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const QString name = QFileInfo(target).fileName();
        if (name.startsWith(QStringLiteral("socket:[")) && listening.contains(name.mid(8).chopped(1).toLatin1()))
            held.append(name);
    }
    return held;
}

struct ProgramOptionCase {
    const char* name;
    QStringList arguments;  // after the diagnostic switch
};

class ProgramQtOptionTest : public ::testing::TestWithParam<ProgramOptionCase> {};

// The program, in a folder of its own, started in diagnostic mode on Qt's offscreen platform with
// the option after its switch: it must come up (its lines arrive), hold no listening socket, and
// end cleanly on the shut-down signal.
TEST_P(ProgramQtOptionTest, shouldRunOnTheEnvironmentsPlatformWithoutAListener)
{
    const ProgramOptionCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramRun run(CopyProgramInto(dir.path(), QStringLiteral(QUILLET_PROGRAM)));
    run.Process().setProcessEnvironment(ChildEnvironment(QStringLiteral("offscreen")));

    ASSERT_TRUE(run.Start(QStringList{QStringLiteral("-Q406")} + c.arguments));
    ASSERT_TRUE(run.ReadUntilCurrentDir());
    EXPECT_EQ(ListeningSocketsOf(run.ProcessId()), QStringList());

    EXPECT_TRUE(run.TerminateAndWait());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Quillet.ini"))));
}

INSTANTIATE_TEST_SUITE_P(Options, ProgramQtOptionTest,
                         ::testing::Values(ProgramOptionCase{"platformThatDoesNotExist", {"-platform", "nonexistent"}},
                                           ProgramOptionCase{"platformThatWouldListen",
                                                             {"-platform", "vnc:port=5957"}}),
                         RowName());

// The probe's report: "key=value" lines.
QMap<QString, QString> RunProbe(const QString& platform, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(ChildEnvironment(platform));
    process.start(QStringLiteral(QUILLET_QT_ARGUMENTS_PROBE), arguments);
    QMap<QString, QString> report;
    if (!process.waitForFinished(ProgramRun::kTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "probe " << arguments.join(u' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return report;
    }
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        report.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return report;
}

struct ProbeOptionCase {
    const char* name;
    QString environmentPlatform;
    QStringList arguments;
    QString platform;
};

class ApplicationQtOptionTest : public ::testing::TestWithParam<ProbeOptionCase> {};

TEST_P(ApplicationQtOptionTest, shouldKeepTheDefaultsQtOptionsWouldChange)
{
    const ProbeOptionCase& c = GetParam();
    const QMap<QString, QString> plain = RunProbe(c.environmentPlatform, {});
    const QMap<QString, QString> report = RunProbe(c.environmentPlatform, c.arguments);

    EXPECT_EQ(report.value(QStringLiteral("platform")), c.platform);
    EXPECT_EQ(report.value(QStringLiteral("direction")), QStringLiteral("left-to-right"));
    ASSERT_FALSE(plain.value(QStringLiteral("style")).isEmpty());
    EXPECT_EQ(report.value(QStringLiteral("style")), plain.value(QStringLiteral("style")));
}

INSTANTIATE_TEST_SUITE_P(
    Options, ApplicationQtOptionTest,
    ::testing::Values(ProbeOptionCase{"reverse", "offscreen", {"-reverse"}, "offscreen"},
                      ProbeOptionCase{"style", "offscreen", {"-style", "windows"}, "offscreen"},
                      ProbeOptionCase{"platform", "offscreen", {"-platform", "minimal"}, "offscreen"},
                      ProbeOptionCase{"environmentStillChoosesThePlatform", "minimal", {}, "minimal"}),
    RowName());

}  // namespace
