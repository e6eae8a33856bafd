#include "ui/CQuilletApp.h"

#include "app/CommandLine.h"
#include "app/ConsoleCtrlHandler.h"
#include "app/QtTranslations.h"
#include "engine/ComputeChecksums.h"
#include "messages/MessageTexts.h"
#include "platform/AppEnvironment.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "platform/IniFile.h"
#include "store/ChecksumList.h"
#include "ui/BackgroundWork.h"
#include "ui/CQuilletDlg.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

CQuilletApp::MessageBoxHandler& MessageBoxHandlerSlot()
{
    static CQuilletApp::MessageBoxHandler handler;
    return handler;
}

}  // namespace

CQuilletApp::CQuilletApp(int& argc, char** argv, MainWindowFactory mainWindowFactory)
    : CQuilletApp(DecodeArguments(argc, argv), argc, argv, std::move(mainWindowFactory))
{
}

CQuilletApp::CQuilletApp(QStringList originalArguments, int& argc, char** argv, MainWindowFactory mainWindowFactory)
    : QtArguments(argc, argv), QApplication(QtArguments::Count(), QtArguments::Values()),
      m_originalArguments(std::move(originalArguments)), m_mainWindowFactory(std::move(mainWindowFactory))
{
    InstallQtTranslations(*this);
}

CQuilletApp::~CQuilletApp() = default;

int CQuilletApp::InitInstance()
{
    // The window object exists from the start, so that a close request always has a window to
    // close; its window is only made when the modal run shows it, after the list is complete.
    std::unique_ptr<CQuilletDlg> mainWindow = m_mainWindowFactory();
    BackgroundWork startup;
    SetCloseRequestHandler([&startup, window = mainWindow.get()] {
        startup.Cancel();
        window->RequestClose();
    });

    AppEnvironment* environment = GetAppEnvironment();
    ProcessCommandLine(environment, m_originalArguments);

    // Whether this run may save, and whether there is a list at all, is known before a single listed
    // file is read: a second Quillet on the same list says so at once, not after hashing everything.
    ChecksumList* list = ChecksumList::CreateInstance(environment->SettingsFilePath());
    // Wherever the program ends from here on (the toolkit ends it when the display connection
    // breaks), the list is saved on the way out.
    std::atexit(SaveListAtExit);
    const std::optional<CFileException> settingsLoadError = list->GetSettingsLoadError();
    DeliverPendingSignals();
    const QString listText = StartupMessageText(settingsLoadError, list->IsHeldElsewhere(), {});
    if (!listText.isEmpty() && !IsCloseRequested())
        ShowMessageBox(QMessageBox::Critical, listText);

    // The listed files are read before the window shows. Files that could not be read stay listed
    // with their paths; the user hears of them once, and the window opens all the same.
    if (!IsCloseRequested())
        RunStartupRefresh(startup, *list);
    const std::vector<CFileException> unreadable = list->TakeUnreadableAtLoad();
    const QString filesText = StartupMessageText(std::nullopt, false, unreadable);
    // A close request that came during the load ends the run here; one that comes while the message
    // is open closes it and ends the run as well.
    DeliverPendingSignals();
    if (!filesText.isEmpty() && !IsCloseRequested())
        ShowMessageBox(QMessageBox::Critical, filesText, FileErrorLines(unreadable));
    if (!IsCloseRequested())
        mainWindow->exec();

    // The save needs the environment's directory, so the list goes first.
    ReportSaveFailure(ChecksumList::ReleaseInstance(), settingsLoadError);
    ReleaseAppEnvironment();
    SetCloseRequestHandler({});
    mainWindow.reset();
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
        ShowMessageBox(QMessageBox::Critical, text);
}

void CQuilletApp::SaveListAtExit()
{
    // Only when the run did not reach its own save: the process is ending without the window's
    // close, and nobody is left to read a message box.
    if (const std::optional<CFileException> saveError = ChecksumList::ReleaseInstance()) {
        const QString text = SaveFailureText(*saveError);
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

bool CQuilletApp::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const CFileException& error) {
        // A cancel ends the work like an error at the file being read, but the user asked for it.
        if (error.m_cause != CFileException::cancelled)
            ReportFileError(error);
        return true;
    }
}

void CQuilletApp::ReportFileErrorsOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CFileException& error) {
        if (error.m_cause != CFileException::cancelled)
            ReportFileError(error);
    }
}

void CQuilletApp::ShowMessageBox(QMessageBox::Icon icon, const QString& text, const QString& details,
                                 Qt::TextFormat format)
{
    const QString caption = Caption();
    if (const MessageBoxHandler& handler = MessageBoxHandlerSlot()) {
        handler(icon, caption, text, details, format);
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, activeWindow());
    // A box guesses rich text from a tag on the first line; a file named "<b>x" is a name.
    box.setTextFormat(format);
    if (!details.isEmpty()) {
        box.setDetailedText(details);
        // The list is what the message is about: it shows at once, without a click on the button
        // that would otherwise open it.
        const QList<QAbstractButton*> buttons = box.buttons();
        for (QAbstractButton* button : buttons) {
            if (box.buttonRole(button) == QMessageBox::ActionRole)
                button->click();
        }
    }
    box.exec();
}

void CQuilletApp::ReportFileError(const CFileException& error)
{
    ShowMessageBox(QMessageBox::Critical, FileErrorText(error));
}

QString CQuilletApp::Caption()
{
    return QFileInfo(applicationFilePath()).completeBaseName();
}

void CQuilletApp::SetMessageBoxHandlerForTesting(MessageBoxHandler handler)
{
    MessageBoxHandlerSlot() = std::move(handler);
}
