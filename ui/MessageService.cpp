#include "ui/MessageService.h"

#include "messages/DisplayName.h"
#include "messages/MessageTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QList>

namespace {

MessageService::MessageBoxHandler& MessageBoxHandlerSlot()
{
    static MessageService::MessageBoxHandler handler;
    return handler;
}

}  // namespace

void MessageService::ShowMessageBox(QMessageBox::Icon icon, const QString& text, const QString& details,
                                    Qt::TextFormat format)
{
    const QString caption = Caption();
    if (const MessageBoxHandler& handler = MessageBoxHandlerSlot()) {
        handler(icon, caption, text, details, format);
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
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

bool MessageService::AskYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Caption(), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("questionBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MessageService::ReportFileError(const CFileException& error)
{
    // A cancel ends the work like an error at the file being read, but the user asked for it.
    if (error.m_cause != CFileException::cancelled)
        ShowMessageBox(QMessageBox::Critical, FileErrorText(error));
}

QString MessageService::Caption()
{
    // The program's file may have any name, and a title shows it as it reads.
    return DisplayFileName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

void MessageService::SetMessageBoxHandlerForTesting(MessageBoxHandler handler)
{
    MessageBoxHandlerSlot() = std::move(handler);
}
