/*
 * Lets a later start pass its paths to the program already holding the same list, over a local
 * socket whose name both sides derive from the settings file. HandPathsOver is the sender: it
 * writes one encoded message and waits for a one-byte confirmation. PathReceiver is the holder: it
 * reads each connection through its own HandOverMessageReader and emits PathsReceived once a
 * message is complete. Every accepted connection counts in m_connections until it is confirmed or
 * dropped, and Settle runs first in both cases so no handler or time limit of that connection
 * fires afterwards.
 */
#include "app/PathHandOver.h"

#include "app/HandOverMessage.h"
#include "platform/FileSystemPath.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kAccepted = 'A';
// More peers at once than a user's own starts ever make: the rest are turned away at once.
constexpr int kMaxConnections = 16;
// A start hands its paths over at once; a peer that takes longer is not one.
constexpr int kMessageTimeLimitMs = 10000;

// Asks the kernel for the peer's credentials; a failing call counts as another user, so such a
// peer is refused too.
bool IsSameUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) ==
               0 &&
           credentials.uid == ::geteuid();
}

}  // namespace

QString HandOverSocketPath(const QString& settingsFile)
{
    const QFileInfo file(settingsFile);
    // The canonical folder lets a symbolic link or ".." meet the same socket; for a folder that
    // does not exist it is empty and the plain absolute path is used.
    const QString folder = file.dir().canonicalPath();
    const QString resolved = (folder.isEmpty() ? file.absolutePath() : folder) + u'/' + file.fileName();
    // Only the first 24 hex digits (96 bits) of the SHA-256 of the encoded path go into the name,
    // keeping the socket path short.
    const QByteArray hash = QCryptographicHash::hash(EncodeFileName(resolved), QCryptographicHash::Sha256).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/quillet-") +
           QString::fromLatin1(hash.left(24)) + QStringLiteral(".socket");
}

bool HandPathsOver(const QString& socketPath, const QStringList& paths, int timeoutMs)
{
    const QByteArray message = HandOverMessage::Encode(paths);
    if (message.isEmpty())
        return false;
    // One deadline covers connecting, writing and waiting for the answer, so the whole hand-over
    // takes at most timeoutMs rather than that much per step.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    socket.write(message);
    // A wait can return after only part of the message has gone, hence the loop.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAccepted;
}

PathReceiver::PathReceiver(const QString& socketPath, bool diagnostics, QObject* parent)
    : QObject(parent), m_server(std::make_unique<QLocalServer>()), m_diagnostics(diagnostics)
{
    // Only the program that holds the list gets here: a socket already there belongs to one that is
    // gone.
    QLocalServer::removeServer(socketPath);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath)) {
        if (m_diagnostics)
            std::fprintf(stderr, "quillet: cannot listen for handed-over paths at %s: %s\n",
                         EncodeFileName(socketPath).constData(), m_server->errorString().toLocal8Bit().constData());
        return;
    }
    // The socket file is narrowed to owner read and write as well; a failing chmod is ignored.
    static_cast<void>(::chmod(EncodeFileName(socketPath).constData(), S_IRUSR | S_IWUSR));
    connect(m_server.get(), &QLocalServer::newConnection, this, &PathReceiver::OnNewConnection);
    if (m_diagnostics)
        std::fprintf(stderr, "quillet: listening for handed-over paths at %s\n",
                     EncodeFileName(socketPath).constData());
}

PathReceiver::~PathReceiver() = default;

bool PathReceiver::IsListening() const
{
    return m_server->isListening();
}

void PathReceiver::Settle(QLocalSocket* socket)
{
    socket->disconnect(this);
    delete socket->findChild<QTimer*>();
}

void PathReceiver::Drop(QLocalSocket* socket, const char* why)
{
    if (m_diagnostics)
        std::fprintf(stderr, "quillet: handed-over paths refused: %s\n", why);
    // Settle comes before abort so that a disconnected signal raised by abort cannot run Drop a
    // second time and lower the count twice.
    Settle(socket);
    socket->abort();
    socket->deleteLater();
    --m_connections;
}

void PathReceiver::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The count rises before the limit check so Drop's decrement balances it for refused peers
        // too; the 17th peer while 16 are open is refused.
        ++m_connections;
        if (m_connections > kMaxConnections) {
            Drop(socket, "too many connections at once");
            continue;
        }
        if (!IsSameUser(*socket)) {
            Drop(socket, "a connection of another user");
            continue;
        }
        // Bounded per read as well as in all, so a flood never lands in memory at once.
        socket->setReadBufferSize(64 * 1024);
        // Shared with the readyRead handler, so a connection's partial message survives between
        // reads.
        auto reader = std::make_shared<HandOverMessageReader>();
        auto* timeLimit = new QTimer(socket);
        timeLimit->setSingleShot(true);
        connect(timeLimit, &QTimer::timeout, this,
                [this, socket] { Drop(socket, "the message did not come in time"); });
        timeLimit->start(kMessageTimeLimitMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
            const QByteArray bytes = socket->readAll();
            switch (reader->Feed(bytes)) {
            case HandOverMessageReader::State::NeedMore:
                return;
            case HandOverMessageReader::State::Invalid:
                Drop(socket, reader->GetRefusal());
                return;
            case HandOverMessageReader::State::Complete:
                break;
            }
            Settle(socket);
            socket->write(&kAccepted, 1);
            // The confirmation is written before the disconnect, which sends pending bytes before
            // closing; the socket deletes itself once the peer has gone.
            socket->disconnectFromServer();
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            --m_connections;
            emit PathsReceived(reader->GetPaths());
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Drop(socket, "the peer left early"); });
    }
}
