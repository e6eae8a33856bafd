#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class CQuilletDlg;

// Paths that come from outside the window (the command line, or a later start that handed them
// over) are added the way a drop adds them, once the window shows and nothing else runs in it: no
// work, no message box or dialog open. The window comes to the front when they arrive.
class HandedOverPaths : public QObject {
    Q_OBJECT
public:
    explicit HandedOverPaths(CQuilletDlg& window);

    void Add(const QStringList& paths);

private:
    // Adds what waits when the window may take it, else looks again shortly.
    void AddWhenIdle();

    CQuilletDlg& m_window;
    QStringList m_waiting;
    QTimer m_retry;
};
