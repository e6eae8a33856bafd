#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

// Where the program that holds a list listens for paths that later starts on the same list hand
// over: a socket in the user's runtime folder, named after the settings file (its folder resolved,
// so every way of naming it meets the same socket).
[[nodiscard]] QString HandOverSocketPath(const QString& settingsFile);

// The second program's side: sends the paths and waits until the holder has taken them. False when
// nobody listens there, or the holder did not confirm within the time.
[[nodiscard]] bool HandPathsOver(const QString& socketPath, const QStringList& paths, int timeoutMs);

// The holder's side, for as long as it holds the list: listens on the socket (a socket left there by
// a program that is gone is removed first), takes connections of the same user only, reads each
// message within its bounds and a time limit, and hands the paths on. A connection that breaks the
// bounds is dropped, with a line on standard error when diagnostics is set (as the start of
// listening is). Nothing a peer sends can make it block.
class PathReceiver : public QObject {
    Q_OBJECT
public:
    PathReceiver(const QString& socketPath, bool diagnostics, QObject* parent = nullptr);
    ~PathReceiver() override;

    PathReceiver(const PathReceiver&) = delete;
    PathReceiver& operator=(const PathReceiver&) = delete;

    // Whether the socket listens (a runtime folder that takes no socket leaves it silent).
    [[nodiscard]] bool IsListening() const;

signals:
    // A whole message came; the paths in the order sent.
    void PathsReceived(const QStringList& paths);

private:
    void OnNewConnection();
    // The connection's message is settled: its handlers and time limit go.
    void Settle(QLocalSocket* socket);
    void Drop(QLocalSocket* socket, const char* why);

    std::unique_ptr<QLocalServer> m_server;
    bool m_diagnostics = false;
    int m_connections = 0;
};
