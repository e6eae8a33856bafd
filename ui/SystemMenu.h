#pragma once

#include "platform/StringTable.h"

#include <QObject>
#include <QString>

class QMenu;
class QWidget;

// The main window's menu of window commands, which holds the About entry. Linux window managers
// offer no way to add entries to their own window menu, so the entry lives in the main window's
// context menu instead: right-click on the window outside the list, or press the Menu key.
// Choosing it runs the About box modally over the main window.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SystemMenu(QWidget* mainWindow, const QString& aboutText);

    void OnSysCommand(unsigned id);

    QWidget* m_window;
    QMenu* m_menu;
};
