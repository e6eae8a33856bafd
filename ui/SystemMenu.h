#pragma once

#include "platform/StringTable.h"

#include <QObject>
#include <QPoint>
#include <QString>

class QMenu;
class QWidget;

// The main window's menu of window commands, which holds the About entry. Linux window managers
// offer no way to add entries to their own window menu, so the entry lives in the main window's
// context menu instead: a right-click anywhere in the window, the list included, the Menu key or
// Shift+F10, whatever has the focus. Choosing it runs the About box modally over the main window.
class SystemMenu : public QObject {
    Q_OBJECT

public:
    static constexpr unsigned kAboutCommand = 0x0010;
    static constexpr int kAboutStringId = 101;

    // Adds the About entry (the text of string 101, after a separator) to mainWindow's context
    // menu. When that string is missing or empty nothing is added and the result is nullptr;
    // otherwise the result is a child of mainWindow and lives as long as it does.
    static SystemMenu* Install(QWidget* mainWindow,
                               const QString& stringTablePath = StringTable::kResourcePath.toString());

    [[nodiscard]] QMenu* Menu() const { return m_menu; }

signals:
    // The menu is about to pop up; row is the list row it was opened on (under the pointer, or the
    // list's current row when the keyboard opened it from the list), -1 for none.
    void Opening(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SystemMenu(QWidget* mainWindow, const QString& aboutText);

    void OnSysCommand(unsigned id);
    // The menu at globalPos, for the row under it.
    void OpenAtPointer(QPoint globalPos);
    // The menu as a key opens it: at the focused list's current row, else at the focused widget.
    void OpenFromKeyboard();
    void Open(QPoint globalPos, int row);

    QWidget* m_window;
    QMenu* m_menu;
};
