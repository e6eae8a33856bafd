#pragma once

#include <QKeySequence>
#include <QRect>
#include <QStringView>

#include <vector>

class ChecksumItem;
class ChecksumList;
class CControlDlg;
struct Command;

// Where a command shows.
enum class CommandPlace {
    Button,       // a button of the pane
    RowEntries,   // an entry of the window's context menu, shown only while it is open on a row
    ContextMenu,  // an entry of the window's context menu, always shown
    KeyOnly,      // a key of the list alone
};

// What a command acts on, as the guard of every command hands it over (CControlDlg::RunCommand).
struct CommandContext {
    const Command& command;
    // The pane: its list control, its background work, the owner of the command's dialogs.
    CControlDlg& pane;
    ChecksumList& list;
    // For a command that needs a row, the row it acts on, which names a record: the row the menu
    // was opened on for a row entry, else the list's current row (its selection mark). -1 otherwise.
    int row = -1;
    // For a command that acts on the selection, every record it acts on, in list order: the
    // selected rows' when the row above is among them, else that row's alone. {row} otherwise.
    std::vector<int> records;
};

// One command of the main window, as the table of the window's commands declares it
// (WindowCommands). The handler runs on the window's thread, never while the pane's background work
// runs; a file error it throws is reported to the user.
struct Command {
    // The button's text, or the menu entry's with its mnemonic.
    QStringView text{};
    const char* objectName = nullptr;
    CommandPlace place = CommandPlace::ContextMenu;
    // A button's place in the pane's template, in the pane's dialog units.
    QRect buttonRect{};
    // Acts on a row: refused unless there is one that names a record.
    bool needsRow = false;
    // Acts on every selected row (CommandContext::records), not on one row alone.
    bool actsOnSelection = false;
    // The key that runs the command while the list has the focus; none for UnknownKey.
    QKeySequence::StandardKey key = QKeySequence::UnknownKey;
    // The warning for a command that needs the current row when there is none; without one such a
    // command does nothing.
    QStringView noRowWarning{};
    // For a command that runs background work of the pane, the title of its progress window
    // (context.command.workTitle); empty for a command that runs none.
    QStringView workTitle{};
    // A row entry's condition on its row's record: the entry shows disabled where this is false.
    bool (*enabledOn)(const ChecksumItem& record) = nullptr;
    void (*handler)(const CommandContext& context) = nullptr;
};
