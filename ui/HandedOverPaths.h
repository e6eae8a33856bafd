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
    // diagnostics: each add of such paths says on standard error when it has ended, so that whoever
    // started the program can tell when the list holds them.
    HandedOverPaths(CQuilletDlg& window, bool diagnostics);

    void Add(const QStringList& paths);

private:
    // Adds what waits when the window may take it, else looks again shortly.
    void AddWhenIdle();
    void OnWorkFinished();
    void ReportAddEnded();

    CQuilletDlg& m_window;
    bool m_diagnostics = false;
    QStringList m_waiting;
    // Paths of the add under way; empty when none of these paths is being added.
    qsizetype m_adding = 0;
    QTimer m_retry;
};
