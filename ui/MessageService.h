#pragma once

#include "platform/CFileException.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <utility>

// Where the window's messages are shown and file errors are reported, below the application object
// and everything it drives. Every file error that a command, a result of background work or an event
// handler throws is caught by ReportFileErrorsOf, and nowhere else.
class MessageService {
public:
    // Shows one message box: icon, caption, text, the detail area's text (empty for none), the text's
    // format, OK button.
    using MessageBoxHandler = std::function<void(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                                 const QString& details, Qt::TextFormat format)>;

    // A modal message box with an OK button and the executable's name as caption. Details, when
    // given, go to a scrolling area below the text, open from the start, so that a long list of
    // files never makes the box taller than the screen. The text is shown as it stands unless it is
    // given as rich text, whose every part from outside must then be escaped.
    static void ShowMessageBox(QMessageBox::Icon icon, const QString& text, const QString& details = {},
                               Qt::TextFormat format = Qt::PlainText);
    // A modal question with Yes and No, No the default; whether the user answered Yes.
    [[nodiscard]] static bool AskYesNo(const QString& text);
    // Runs the action and reports a file error it throws, so that no error unwinds through the
    // toolkit's own code. A template, since the application object runs every event through it.
    template <typename Action>
    static void ReportFileErrorsOf(Action&& action)
    {
        try {
            std::forward<Action>(action)();
        } catch (const CFileException& error) {
            ReportFileError(error);
        }
    }

    // Caption of every message box: the executable's file name without its extension.
    [[nodiscard]] static QString Caption();

    // Tests only: message boxes go to the handler instead of the screen, so nothing waits for a
    // click. An empty handler restores the real boxes.
    static void SetMessageBoxHandlerForTesting(MessageBoxHandler handler);

private:
    // The stop-icon box for a file error; nothing for a cancel, which the user asked for.
    static void ReportFileError(const CFileException& error);
};
