// Paths on the command line: added by the program that starts, or handed to the one that already
// holds the list over its socket, which a hostile peer cannot bring down.

#include "app/PathHandOver.h"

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

bool HasWorkThread(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "quillet-work")
            return true;
    }
    return false;
}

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

// A folder with the program, its settings file and the files to list, and a runtime folder of its
// own for the socket.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PROGRAM), Program()));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("files")));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    }

    [[nodiscard]] QString Program() const { return m_dir.filePath(QStringLiteral("quillet")); }
    [[nodiscard]] QString Settings() const { return m_dir.filePath(QStringLiteral("Quillet.ini")); }
    [[nodiscard]] QString FilePath(const QString& name) const
    {
        return m_dir.filePath(QStringLiteral("files/") + name);
    }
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
    std::unique_ptr<QProcess> Start(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_environment);
        process->setWorkingDirectory(m_dir.filePath(QStringLiteral("files")));
        process->setChildProcessModifier([] { ::setsid(); });
        process->start(Program(), arguments);
        EXPECT_TRUE(process->waitForStarted(kTimeoutMs)) << process->errorString().toStdString();
        return process;
    }

    // Waits until the window runs and has no work: the socket listens, SIGTERM is handled, and no
    // work thread has been seen for a second (the start-up read and any add have ended).
    static void WaitUntilIdle(const QProcess& process, const QString& socketPath)
    {
        constexpr int kPollMs = 5;
        constexpr int kQuietMs = 1000;
        int quiet = 0;
        for (int waited = 0; waited < kTimeoutMs; waited += kPollMs) {
            const bool ready = HandlesSigterm(process.processId()) && QFile::exists(socketPath);
            quiet = ready && !HasWorkThread(process.processId()) ? quiet + kPollMs : 0;
            if (quiet >= kQuietMs)
                return;
            ::usleep(kPollMs * 1000);
        }
        ADD_FAILURE() << "the program never became idle";
    }

    static void TerminateAndWait(QProcess& process)
    {
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
        ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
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

    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;
};

TEST_F(HandOverTest, shouldAddThePathsOfItsCommandLineAfterTheStartupRead)
{
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("a.txt")));
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("b.txt")));
    // Relative to the folder it started in, absolute, and the diagnostic switch among them.
    const auto first = Start({QStringLiteral("a.txt"), QStringLiteral("-Q406"), FilePath(QStringLiteral("b.txt"))});
    WaitUntilIdle(*first, SocketPath());
    TerminateAndWait(*first);
    EXPECT_EQ(StoredPaths(), QStringList({FilePath(QStringLiteral("a.txt")), FilePath(QStringLiteral("b.txt"))}));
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
        const auto first = Start({});
        WaitUntilIdle(*first, SocketPath());

        const auto second = Start(names);
        ASSERT_TRUE(second->waitForFinished(kTimeoutMs)) << count;
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
        EXPECT_FALSE(QFile::exists(Settings())) << "the second start saved a list";

        WaitUntilIdle(*first, SocketPath());
        TerminateAndWait(*first);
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

    const auto first = Start({QStringLiteral("a.txt")});
    WaitUntilIdle(*first, SocketPath());
    const auto second = Start({QStringLiteral("b.txt")});
    ASSERT_TRUE(second->waitForFinished(kTimeoutMs));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    WaitUntilIdle(*first, SocketPath());
    TerminateAndWait(*first);
    EXPECT_EQ(StoredPaths(), QStringList({FilePath(QStringLiteral("a.txt")), FilePath(QStringLiteral("b.txt"))}));
}

// Without paths the second start keeps its window and its notice, and saves nothing.
TEST_F(HandOverTest, shouldKeepASecondStartWithoutPathsRunning)
{
    ASSERT_NO_FATAL_FAILURE(MakeFile(QStringLiteral("a.txt")));
    const auto first = Start({QStringLiteral("a.txt")});
    WaitUntilIdle(*first, SocketPath());
    const auto second = Start({});
    for (int waited = 0; !HandlesSigterm(second->processId()) && waited < kTimeoutMs; waited += 5)
        ::usleep(5000);
    TerminateAndWait(*second);
    EXPECT_FALSE(QFile::exists(Settings())) << "the second start saved a list";
    TerminateAndWait(*first);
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
    WaitUntilIdle(*first, SocketPath());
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
    ASSERT_TRUE(second->waitForFinished(kTimeoutMs));
    EXPECT_EQ(second->exitCode(), 0);
    WaitUntilIdle(*first, SocketPath());
    TerminateAndWait(*first);
    EXPECT_EQ(StoredPaths(), QStringList({FilePath(QStringLiteral("a.txt"))}));
    const QByteArray errors = first->readAllStandardError();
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
