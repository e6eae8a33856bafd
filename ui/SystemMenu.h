#pragma once

#include "platform/StringTable.h"

#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// The main window's context menu, under the name of the window menu whose About entry it carries:
// Linux window managers offer no way to add entries to their own window menu. It opens on a
// right-click anywhere in the window, the list included, on the Menu key or on Shift+F10, whatever
// has the focus. It holds the window's commands (AddEntry) and, last, after a separator, the About
// entry, which runs the About box modally over the main window.
class SystemMenu : public QObject {
    Q_OBJECT

public:
    static constexpr unsigned kAboutCommand = 0x0010;
    static constexpr int kAboutStringId = 101;

    // Gives mainWindow its context menu, with the About entry (the text of string 101, after a
    // separator). When that string is missing or empty the menu has no About entry and no separator
    // for it, and holds the other entries all the same. The result is a child of mainWindow and lives
    // as long as it does.
    static SystemMenu* Install(QWidget* mainWindow,
                               const QString& stringTablePath = StringTable::kResourcePath.toString());

    [[nodiscard]] QMenu* Menu() const { return m_menu; }
    // Puts the entry below those added before it and above the About entry; the menu takes it over.
    void AddEntry(QAction* entry);

signals:
    // The menu is about to pop up; row is the list row it was opened on (under the pointer, or the
    // list's current row when the keyboard opened it from the list), -1 for none.
    void Opening(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SystemMenu(QWidget* mainWindow);

    void AddAboutEntry(const QString& aboutText);
    void OnSysCommand(unsigned id);
    // The menu at globalPos, for the row under it.
    void OpenAtPointer(QPoint globalPos);
    // The menu as a key opens it: at the focused list's current row, else at the focused widget.
    void OpenFromKeyboard();
    void Open(QPoint globalPos, int row);

    QWidget* m_window;
    QMenu* m_menu;
    // The separator above the About entry; nullptr without one.
    QAction* m_aboutSeparator = nullptr;
};
