#pragma once

#include "app/QtArguments.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BackgroundWork;
class CFileException;
class ChecksumList;
class CQuilletDlg;

// The application object. Its InitInstance runs the program's whole life in a fixed order: main
// window object, command line, shared list (loaded and refreshed), the window's modal run, then the
// save and the tear-down. A file error that escapes an event handler is reported here, and the
// window runs on.
class CQuilletApp : private QtArguments, public QApplication {
public:
    // Makes the main window object, which a shut-down request closes through its RequestClose().
    using MainWindowFactory = std::function<std::unique_ptr<CQuilletDlg>()>;
    // Shows one message box: icon, caption, text, the detail area's text (empty for none), the text's
    // format, OK button.
    using MessageBoxHandler = std::function<void(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                                 const QString& details, Qt::TextFormat format)>;

    // Qt is given the program's name alone (QtArguments); the command line pass reads every
    // argument as the process received it.
    CQuilletApp(int& argc, char** argv, MainWindowFactory mainWindowFactory);
    ~CQuilletApp() override;

    CQuilletApp(const CQuilletApp&) = delete;
    CQuilletApp& operator=(const CQuilletApp&) = delete;

    // Start-up, modal run and tear-down; returns the process's exit code.
    int InitInstance();

    // Reports a CFileException that escaped the receiver's event handling; the event counts as
    // handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // A modal message box with an OK button and the executable's name as caption. Details, when
    // given, go to a scrolling area below the text, open from the start, so that a long list of
    // files never makes the box taller than the screen. The text is shown as it stands unless it is
    // given as rich text, whose every part from outside must then be escaped.
    static void ShowMessageBox(QMessageBox::Icon icon, const QString& text, const QString& details = {},
                               Qt::TextFormat format = Qt::PlainText);
    // The stop-icon box for a file error.
    static void ReportFileError(const CFileException& error);
    // Runs the action and reports a file error it throws, except a cancel, which the user asked for.
    // Commands and the results of background work run through it, so that no error unwinds through
    // the toolkit's own code.
    static void ReportFileErrorsOf(const std::function<void()>& action);

    // Caption of every message box: the executable's file name without its extension.
    [[nodiscard]] static QString Caption();

    // Tests only: message boxes go to the handler instead of the screen, so nothing waits for a
    // click. An empty handler restores the real boxes.
    static void SetMessageBoxHandlerForTesting(MessageBoxHandler handler);

private:
    // The refresh after the load, with its progress window; returns once its result is applied.
    static void RunStartupRefresh(BackgroundWork& startup, ChecksumList& list);
    static void ReportSaveFailure(const std::optional<CFileException>& saveError,
                                  const std::optional<CFileException>& settingsLoadError);
    static void SaveListAtExit();

    CQuilletApp(QStringList originalArguments, int& argc, char** argv, MainWindowFactory mainWindowFactory);

    QStringList m_originalArguments;
    MainWindowFactory m_mainWindowFactory;
};
