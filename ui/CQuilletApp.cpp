#include "ui/CQuilletApp.h"

#include "app/AppEnvironment.h"
#include "app/CommandLine.h"
#include "app/ConsoleCtrlHandler.h"
#include "app/PathHandOver.h"
#include "app/QtTranslations.h"
#include "engine/ComputeChecksums.h"
#include "messages/MessageTexts.h"
#include "ui/BackgroundWork.h"
#include "ui/CQuilletDlg.h"
#include "ui/ChangeReport.h"
#include "ui/HandedOverPaths.h"
#include "ui/MessageService.h"

#include <QEventLoop>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

CQuilletApp::CQuilletApp(int& argc, char** argv, QStringList pathsToAdd)
    : CQuilletApp(DecodeArguments(argc, argv), argc, argv, std::move(pathsToAdd))
{
}

CQuilletApp::CQuilletApp(QStringList originalArguments, int& argc, char** argv, QStringList pathsToAdd)
    : QtArguments(argc, argv), QApplication(QtArguments::Count(), QtArguments::Values()),
      m_originalArguments(std::move(originalArguments)), m_pathsToAdd(std::move(pathsToAdd))
{
    InstallQtTranslations(*this);
}

CQuilletApp::~CQuilletApp() = default;

int CQuilletApp::InitInstance()
{
    // The window object exists from the start, so that a close request always has a window to
    // close; its window is only made when the modal run shows it, after the list is complete. It
    // shows the application's list, which the command line's settings file fills before that.
    CQuilletDlg mainWindow(m_list);
    BackgroundWork startup;
    SetCloseRequestHandler([&startup, &mainWindow] {
        startup.Cancel();
        mainWindow.RequestClose();
    });

    const AppEnvironment environment = ProcessCommandLine(m_originalArguments);

    // Whether this run may save, and whether there is a list at all, is known before a single listed
    // file is read: a second Quillet on the same list says so at once, not after hashing everything.
    m_list = ChecksumList::Open(environment.SettingsFilePath());
    const QString socketPath = HandOverSocketPath(environment.SettingsFilePath());
    // Paths for a list that another Quillet holds go to that one, which adds them; this start ends
    // here, without a window. Should that program not take them, this one starts as it would
    // without paths, and says that its changes are not saved.
    constexpr int kHandOverTimeoutMs = 30000;
    if (m_list.IsHeldElsewhere() && !m_pathsToAdd.isEmpty() &&
        HandPathsOver(socketPath, m_pathsToAdd, kHandOverTimeoutMs)) {
        SetCloseRequestHandler({});
        return 0;
    }
    // Listening from before the start-up read: a start during it waits for the window, not in vain.
    std::optional<PathReceiver> receiver;
    HandedOverPaths handedOver(mainWindow, environment.m_debugMode == 1);
    if (!m_list.IsHeldElsewhere()) {
        receiver.emplace(socketPath, environment.m_debugMode == 1);
        connect(&*receiver, &PathReceiver::PathsReceived, &handedOver, &HandedOverPaths::Add);
    }
    m_listToSave = true;
    // Wherever the program ends from here on (the toolkit ends it when the display connection
    // breaks), the list is saved on the way out.
    std::atexit(SaveListAtExit);

    const std::optional<CFileException> settingsLoadError = m_list.GetSettingsLoadError();
    DeliverPendingSignals();
    const QString listText = StartupMessageText(settingsLoadError, m_list.IsHeldElsewhere(), {});
    if (!listText.isEmpty() && !IsCloseRequested())
        MessageService::ShowMessageBox(QMessageBox::Critical, listText);

    // The listed files are read before the window shows. Files that could not be read stay listed
    // with their paths; the user hears of them once, and the window opens all the same.
    if (!IsCloseRequested())
        RunStartupRefresh(startup, m_list);
    const std::vector<CFileException> unreadable = m_list.TakeUnreadableAtLoad();
    // Scripts and tests that drive the program wait for this line instead of guessing how long the
    // read takes.
    if (environment.m_debugMode == 1)
        std::fprintf(stderr, "quillet: start-up read over\n");
    const QString filesText = StartupMessageText(std::nullopt, false, unreadable);
    // A close request that came during the load ends the run here; one that comes while the message
    // is open closes it and ends the run as well.
    DeliverPendingSignals();
    if (!filesText.isEmpty() && !IsCloseRequested())
        MessageService::ShowMessageBox(QMessageBox::Critical, filesText, FileErrorLines(unreadable));
    // What the read found against the last run: files changed or not found, in one message.
    if (!IsCloseRequested())
        ReportChanges(m_list);
    if (!m_pathsToAdd.isEmpty())
        handedOver.Add(m_pathsToAdd);
    if (!IsCloseRequested())
        mainWindow.exec();

    ReportSaveFailure(SaveListOnce(), settingsLoadError);
    SetCloseRequestHandler({});
    return 0;
}

void CQuilletApp::RunStartupRefresh(BackgroundWork& startup, ChecksumList& list)
{
    auto results = std::make_shared<std::vector<FileChecksum>>();
    // Nothing else runs yet: this loop is the program's only one until the window's own.
    QEventLoop loop;
    connect(&startup, &BackgroundWork::Finished, &loop, &QEventLoop::quit);
    startup.Start(
        QStringLiteral("読み込み中"),
        [results, paths = list.GetPaths()](WorkProgress& progress) mutable {
            *results = ComputeChecksums(std::move(paths), StatusFailure::GoneIsDropped, FailedFile::IsKept, progress);
        },
        [results, &list] { list.ApplyLoadRefresh(std::move(*results)); });
    loop.exec();
}

void CQuilletApp::ReportSaveFailure(const std::optional<CFileException>& saveError,
                                    const std::optional<CFileException>& settingsLoadError)
{
    if (!saveError)
        return;
    const QString text = settingsLoadError ? SaveRefusedText(*settingsLoadError) : SaveFailureText(*saveError);
    // After a logout or a kill nobody is left to click a message box away: the report goes to the
    // standard error the program was started with.
    if (IsCloseRequested() || QCoreApplication::closingDown())
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    else
        MessageService::ShowMessageBox(QMessageBox::Critical, text);
}

std::optional<CFileException> CQuilletApp::SaveListOnce()
{
    if (!std::exchange(m_listToSave, false))
        return std::nullopt;
    return m_list.SaveUnlessHeldElsewhere();
}

void CQuilletApp::SaveListAtExit()
{
    // Only when the run did not reach its own save: the process is ending without the window's
    // close, from inside the run, while the application object still stands, and nobody is left to
    // read a message box.
    auto* application = dynamic_cast<CQuilletApp*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    if (const std::optional<CFileException> saveError = application->SaveListOnce()) {
        const QString text = SaveFailureText(*saveError);
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

bool CQuilletApp::notify(QObject* receiver, QEvent* event)
{
    bool handled = true;
    MessageService::ReportFileErrorsOf([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
