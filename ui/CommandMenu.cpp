/*
 * Builds the context-menu entries for the window's commands and keeps them in step with the row
 * the menu opens on. The constructor walks the commands once, skips those placed on a button or on
 * a key only, and puts a separator wherever the place changes. Each entry runs its command on the
 * pane with the record saved in m_row. OnMenuOpening runs once at construction with row -1, then
 * on every SystemMenu::Opening. It maps the row to a record, shows and enables the row entries,
 * then settles the separators.
 */
#include "ui/CommandMenu.h"

#include "store/ChecksumList.h"
#include "ui/CControlDlg.h"
#include "ui/Command.h"
#include "ui/SystemMenu.h"

#include <QAction>
#include <QMenu>

#include <cstddef>

CommandMenu* CommandMenu::Install(SystemMenu& menu, std::span<const Command> commands, CControlDlg& pane)
{
    return new CommandMenu(menu, commands, pane);
}

CommandMenu::CommandMenu(SystemMenu& menu, std::span<const Command> commands, CControlDlg& pane)
    : QObject(menu.Menu()), m_pane(pane)
{
    setObjectName(QStringLiteral("commandMenu"));
    // Only commands that got an entry become previous, so skipped ones never cause a separator:
    // places Row, Button, Row give no separator, because previous stays on the first Row.
    const Command* previous = nullptr;
    for (const Command& command : commands) {
        if (command.place == CommandPlace::Button || command.place == CommandPlace::KeyOnly)
            continue;
        if (previous != nullptr && previous->place != command.place) {
            auto* separator = new QAction(menu.Menu());
            separator->setSeparator(true);
            menu.AddEntry(separator);
            // A separator is kept with a null command so that OnMenuOpening can tell it apart and
            // decide its visibility from its neighbours.
            m_entries.push_back({nullptr, separator});
        }
        auto* action = new QAction(command.text.toString(), menu.Menu());
        action->setObjectName(QString::fromLatin1(command.objectName));
        menu.AddEntry(action);
        // Direct, as a button's click: the command runs before anything else the user did next.
        connect(action, &QAction::triggered, this, [this, &command] { m_pane.RunCommand(command, m_row); });
        // The entry keeps the command's address, as the lambda does, pointing into the caller's
        // span.
        m_entries.push_back({&command, action});
        previous = &command;
    }
    // Row entries start hidden and the separators start settled before the menu is first opened.
    OnMenuOpening(-1);
    connect(&menu, &SystemMenu::Opening, this, &CommandMenu::OnMenuOpening);
}

void CommandMenu::OnMenuOpening(int row)
{
    const ChecksumList& list = m_pane.Checksums();
    // The row shown may stand anywhere in the list once the rows are sorted or filtered.
    const int record = m_pane.List().RecordOf(row);
    // Any record outside 0 to count-1, such as 5 in a list of 5, becomes -1, which hides and
    // disables every row entry.
    m_row = record >= 0 && record < list.GetCount() ? record : -1;
    for (const Entry& entry : m_entries) {
        if (entry.command == nullptr || entry.command->place != CommandPlace::RowEntries)
            continue;
        entry.action->setVisible(m_row >= 0);
        // A command with no enabledOn test is enabled whenever a record is named.
        entry.action->setEnabled(m_row >= 0 &&
                                 (entry.command->enabledOn == nullptr || entry.command->enabledOn(list.GetAt(m_row))));
    }
    // A separator shows between two entries that show.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].command != nullptr)
            continue;
        const auto showsAmong = [this](std::size_t from, std::size_t to) {
            for (std::size_t j = from; j < to; ++j) {
                if (m_entries[j].command != nullptr && m_entries[j].action->isVisible())
                    return true;
            }
            return false;
        };
        // A separator shows only if some shown command entry lies before it and some lies after
        // it. With entries [RowA, separator, Always] and m_row -1, RowA is hidden, so the
        // separator hides too.
        m_entries[i].action->setVisible(showsAmong(0, i) && showsAmong(i + 1, m_entries.size()));
    }
}
