#include "ui/DefaultOkCommand.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

bool HandleDefaultOkCommand(QDialog& dialog, QKeyEvent& event)
{
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (!enter || modifiers != Qt::NoModifier)
        return false;
    event.accept();
    // A button whose own Enter handling is off passes the key on to its window, which presses it.
    if (auto* button = qobject_cast<QPushButton*>(dialog.focusWidget()))
        button->click();
    else
        dialog.accept();
    return true;
}
