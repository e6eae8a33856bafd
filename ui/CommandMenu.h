#pragma once

#include <QObject>

#include <span>
#include <vector>

class CControlDlg;
class QAction;
class SystemMenu;
struct Command;

// The window's commands in its context menu, in the order of the commands: the row entries, shown
// only while the menu is open on a row that names a record, and the entries shown always. A
// separator stands where the place changes and shows between two entries that show. Each entry
// runs its command through the pane's guard.
class CommandMenu : public QObject {
    Q_OBJECT
public:
    // Adds the entries of the commands placed in the context menu, in their order. The commands
    // outlive the menu; the result is a child of the menu.
    static CommandMenu* Install(SystemMenu& menu, std::span<const Command> commands, CControlDlg& pane);

private:
    CommandMenu(SystemMenu& menu, std::span<const Command> commands, CControlDlg& pane);

    void OnMenuOpening(int row);

    struct Entry {
        const Command* command;  // nullptr for a separator
        QAction* action;
    };

    CControlDlg& m_pane;
    std::vector<Entry> m_entries;
    // The row the menu was opened on when it names a record, else -1.
    int m_row = -1;
};
