#pragma once

#include "app/QtArguments.h"
#include "platform/CFileException.h"
#include "store/ChecksumList.h"

#include <QApplication>
#include <QStringList>

#include <optional>

class BackgroundWork;

// The application object. Its InitInstance runs the program's whole life in a fixed order: main
// window object, command line, checksum list (loaded and refreshed), the window's modal run, then
// the save and the tear-down. It owns the list of the run and hands it to the window. A file error that escapes an
// event handler is reported here, and the window runs on.
class CQuilletApp : private QtArguments, public QApplication {
public:
    // Qt is given the program's name alone (QtArguments); the command line pass reads every
    // argument as the process received it.
    // pathsToAdd: files and folders the command line names, added once the window shows, or handed
    // to the program that holds the list.
    CQuilletApp(int& argc, char** argv, QStringList pathsToAdd = {});
    ~CQuilletApp() override;

    CQuilletApp(const CQuilletApp&) = delete;
    CQuilletApp& operator=(const CQuilletApp&) = delete;

    // Start-up, modal run and tear-down; returns the process's exit code.
    int InitInstance();

    // Reports a CFileException that escaped the receiver's event handling (MessageService); the
    // event counts as handled.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    // The refresh after the load, with its progress window; returns once its result is applied.
    static void RunStartupRefresh(BackgroundWork& startup, ChecksumList& list);
    static void ReportSaveFailure(const std::optional<CFileException>& saveError,
                                  const std::optional<CFileException>& settingsLoadError);
    // The save of the run, once: the first call writes the list to its settings file (unless
    // another program holds it) and returns the failure, if any; later calls do nothing.
    [[nodiscard]] std::optional<CFileException> SaveListOnce();
    static void SaveListAtExit();

    CQuilletApp(QStringList originalArguments, int& argc, char** argv, QStringList pathsToAdd);

    QStringList m_originalArguments;
    QStringList m_pathsToAdd;
    // The list of the run: empty until the command line has named its settings file, and from then
    // on that file's, until the run's one save.
    ChecksumList m_list;
    bool m_listToSave = false;
};
