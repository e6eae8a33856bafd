// Paths on the command line: added by the program that starts, or handed to the one that already
// holds the list over its socket, which a hostile peer cannot bring down.

#include "ProgramFolderTest.h"
#include "app/PathHandOver.h"
#include "tests/support/ErrorOutput.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTimeoutMs = 120000;

bool HandlesSigterm(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
    }
    return false;
}

// What the program says on standard error in diagnostic mode once it has reached a state.
const QByteArray kListening = "quillet: listening for handed-over paths at ";
const QByteArray kAddEnded = "quillet: handed-over paths: add ended";

// A started program and its standard error, which tells when it listens and when an add has ended.
struct StartedProgram {
    QProcess process;
    ErrorOutput errors{process};
};

class HandOverTest : public ProgramFolderTest {
protected:
    [[nodiscard]] QString SocketPath() const
    {
        // Named as the program names it, in the runtime folder the program is given.
        return m_runtime.path() + u'/' + QFileInfo(HandOverSocketPath(Settings())).fileName();
    }

    void MakeFile(const QString& name)
    {
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(name.toUtf8()), name.toUtf8().size());
    }

    // Started in the files' folder, so relative paths name the files there.
    std::unique_ptr<StartedProgram> Start(const QStringList& arguments)
    {
        auto run = std::make_unique<StartedProgram>();
        Prepare(run->process);
        run->process.start(Program(), arguments);
        EXPECT_TRUE(run->process.waitForStarted(kTimeoutMs)) << run->process.errorString().toStdString();
        return run;
    }

    // A program started in diagnostic mode holds the list once it listens for hand-overs: it takes
    // the list before it listens.
    static void WaitUntilListening(StartedProgram& run) { ASSERT_TRUE(run.errors.WaitFor(kListening, 1, kTimeoutMs)); }

    // Waits until the program's adds of paths from outside (its command line's, handed-over ones)
    // have ended, so many in all.
    static void WaitForAddsEnded(StartedProgram& run, qsizetype adds)
    {
        ASSERT_TRUE(run.errors.WaitFor(kAddEnded, adds, kTimeoutMs));
    }

    static void TerminateAndWait(StartedProgram& run)
    {
        ASSERT_EQ(::kill(static_cast<pid_t>(run.process.processId()), SIGTERM), 0);
        ASSERT_TRUE(run.process.waitForFinished(kTimeoutMs));
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.process.exitCode(), 0) << run.errors.Text().toStdString();
    }

    // The stored paths, ITEM0 first.
    [[nodiscard]] QStringList StoredPaths() const
    {
        QFile file(Settings());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList paths;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("FILEPATH="))
                paths.append(QString::fromUtf8(line.mid(9).trimmed()));
        }
        return paths;
    }
};

TEST_F(HandOverTest, shouldAddThePathsOfItsCommandLineAfterTheStartupRead)
{
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("a.txt")));
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("b.txt")));
    // Relative to the folder it started in, absolute, and the diagnostic switch among them.
    const auto first = Start({QStringLiteral("a.txt"), QStringLiteral("-Q406"), FilePath(QStringLiteral("b.txt"))});
    ASSERT_NO_FATAL_FAILURE(WaitForAddsEnded(*first, 1));
    ASSERT_NO_FATAL_FAILURE(TerminateAndWait(*first));
    EXPECT_EQ(StoredPaths(), QStringList({FilePath(QStringLiteral("a.txt")), FilePath(QStringLiteral("b.txt"))}));
}

// A folder on the command line adds the files below it, as a folder dropped on the list does.
TEST_F(HandOverTest, shouldAddTheFilesBelowAFolderOnItsCommandLine)
{
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("a.txt")));
    ASSERT_TRUE(QDir(FilePath(QString())).mkdir(QStringLiteral("sub")));
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("sub/b.txt")));
    const auto run = Start({QStringLiteral("-Q406"), QStringLiteral(".")});
    ASSERT_NO_FATAL_FAILURE(WaitForAddsEnded(*run, 1));
    ASSERT_NO_FATAL_FAILURE(TerminateAndWait(*run));
    EXPECT_EQ(StoredPaths(), QStringList({FilePath(QStringLiteral("a.txt")), FilePath(QStringLiteral("sub/b.txt"))}));
}

// The second start hands its paths over and ends without a window; the first one adds them and
// saves them as its own. Ten thousand paths go through one message.
TEST_F(HandOverTest, shouldHandThePathsOfASecondStartToTheProgramThatHoldsTheList)
{
    for (const int count : {1, 10000}) {
        QStringList names;
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            names.append(QStringLiteral("f%1.txt").arg(i));
            ASSERT_NO_FATAL_FAILURE(MakeFile(names.back()));
            expected.append(FilePath(names.back()));
        }
        QFile::remove(Settings());
        const auto first = Start({QStringLiteral("-Q406")});
        ASSERT_NO_FATAL_FAILURE(WaitUntilListening(*first));

        const auto second = Start(names);
        ASSERT_TRUE(second->process.waitForFinished(kTimeoutMs)) << count;
        EXPECT_EQ(second->process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->process.exitCode(), 0) << second->errors.Text().toStdString();
        EXPECT_FALSE(QFile::exists(Settings())) << "the second start saved a list";

        ASSERT_NO_FATAL_FAILURE(WaitForAddsEnded(*first, 1)) << count;
        ASSERT_NO_FATAL_FAILURE(TerminateAndWait(*first));
        EXPECT_EQ(StoredPaths(), expected) << count;
    }
}

// A socket left by a program that is gone is replaced; the start goes on and takes hand-overs.
TEST_F(HandOverTest, shouldReplaceAStaleSocket)
{
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("a.txt")));
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("b.txt")));
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(SocketPath());
        ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFile::exists(SocketPath()));

    // Its own path added first, so that the handed-over one comes after it.
    const auto first = Start({QStringLiteral("-Q406"), QStringLiteral("a.txt")});
    ASSERT_NO_FATAL_FAILURE(WaitForAddsEnded(*first, 1));
    const auto second = Start({QStringLiteral("b.txt")});
    ASSERT_TRUE(second->process.waitForFinished(kTimeoutMs));
    EXPECT_EQ(second->process.exitCode(), 0) << second->errors.Text().toStdString();
    ASSERT_NO_FATAL_FAILURE(WaitForAddsEnded(*first, 2));
    ASSERT_NO_FATAL_FAILURE(TerminateAndWait(*first));
    EXPECT_EQ(StoredPaths(), QStringList({FilePath(QStringLiteral("a.txt")), FilePath(QStringLiteral("b.txt"))}));
}

// Without paths the second start keeps its window and its notice, and saves nothing.
TEST_F(HandOverTest, shouldKeepASecondStartWithoutPathsRunning)
{
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("a.txt")));
    const auto first = Start({QStringLiteral("-Q406"), QStringLiteral("a.txt")});
    ASSERT_NO_FATAL_FAILURE(WaitForAddsEnded(*first, 1));
    const auto second = Start({});
    for (int waited = 0; !HandlesSigterm(second->process.processId()) && waited < kTimeoutMs; waited += 5)
        ::usleep(5000);
    ASSERT_NO_FATAL_FAILURE(TerminateAndWait(*second));
    EXPECT_FALSE(QFile::exists(Settings())) << "the second start saved a list";
    ASSERT_NO_FATAL_FAILURE(TerminateAndWait(*first));
    EXPECT_EQ(StoredPaths(), QStringList({FilePath(QStringLiteral("a.txt"))}));
}

QByteArray Number(quint32 number)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, number >>= 8)
        bytes[i] = static_cast<char>(number & 0xFF);
    return bytes;
}

// Hostile peers: each is cut off within the time limit, the window runs on, says why in diagnostic
// mode, and still takes a proper hand-over afterwards.
TEST_F(HandOverTest, shouldDropHostilePeersAndRunOn)
{
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("a.txt")));
    const QByteArray tag = "QUILLET-PATHS-1\n";
    struct Peer {
        const char* name;
        QByteArray bytes;
    };
    std::vector<Peer> peers = {
        {"garbage", QByteArray("GET / HTTP/1.1\r\n\r\n")},
        {"tooManyPaths", tag + Number(0xFFFFFFFF)},
        {"pathOfAMegabyte", tag + Number(1) + Number(1024 * 1024) + QByteArray(1024 * 1024, 'x')},
        {"hugeMessage", tag + Number(1000) + QByteArray(80 * 1024 * 1024, '\x01')},
        {"bytesAfterTheEnd", tag + Number(0) + "more"},
        {"silentPeer", QByteArray()},
    };
    QRandomGenerator random(28);
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(static_cast<qsizetype>(random.bounded(1, 4096)), '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random.bounded(256));
        peers.push_back({"random", bytes});
    }

    const auto first = Start({QStringLiteral("-Q406")});
    ASSERT_NO_FATAL_FAILURE(WaitUntilListening(*first));
    for (const Peer& peer : peers) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        ASSERT_TRUE(socket.waitForConnected(kTimeoutMs)) << peer.name;
        socket.write(peer.bytes);
        // The peer is cut off, whatever it still had to send.
        while (socket.state() != QLocalSocket::UnconnectedState) {
            if (!socket.waitForDisconnected(kTimeoutMs)) {
                ASSERT_EQ(socket.state(), QLocalSocket::UnconnectedState) << peer.name;
                break;
            }
        }
        EXPECT_EQ(socket.read(1), QByteArray()) << peer.name << ": accepted";
    }
    const auto second = Start({QStringLiteral("a.txt")});
    ASSERT_TRUE(second->process.waitForFinished(kTimeoutMs));
    EXPECT_EQ(second->process.exitCode(), 0);
    ASSERT_NO_FATAL_FAILURE(WaitForAddsEnded(*first, 1));
    ASSERT_NO_FATAL_FAILURE(TerminateAndWait(*first));
    EXPECT_EQ(StoredPaths(), QStringList({FilePath(QStringLiteral("a.txt"))}));
    const QByteArray errors = first->errors.Text();
    EXPECT_GE(errors.count("handed-over paths refused"), static_cast<qsizetype>(peers.size())) << errors.toStdString();
}

struct UsageCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    bool usageOnStdout;
};

class ProgramUsageTest : public ::testing::TestWithParam<UsageCase> {};

// Runs without a display at all: the usage needs none.
TEST_P(ProgramUsageTest, shouldPrintTheUsageWhereItBelongs)
{
    const UsageCase& c = GetParam();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLET_PROGRAM), c.arguments);
    ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ((c.usageOnStdout ? out : err).startsWith(QStringLiteral("使い方")) ||
                  (c.usageOnStdout ? out : err).contains(QStringLiteral("\n使い方")),
              true)
        << out.toStdString() << err.toStdString();
    EXPECT_FALSE((c.usageOnStdout ? err : out).contains(QStringLiteral("使い方")));
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramUsageTest,
                         ::testing::Values(UsageCase{"help", {"--help"}, 0, true},
                                           UsageCase{"shortHelp", {"-h"}, 0, true},
                                           UsageCase{"helpWinsOverPaths", {"a.txt", "--help"}, 0, true},
                                           UsageCase{"unknownOption", {"--frobnicate"}, 2, false},
                                           UsageCase{"checkWithPaths", {"--check", "a.txt"}, 2, false}),
                         [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

}  // namespace
