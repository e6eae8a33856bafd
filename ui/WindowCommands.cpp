/*
 * Declares the main window's twelve commands once, as a constant table in the order the window
 * shows them: four buttons with their buttonRect, one key-only copy, two row entries, then five
 * context-menu entries. Each row ties a text and object name to a place and to a handler from the
 * list, row or checksum-file command groups. Optional fields add needsRow, actsOnSelection, a
 * shortcut key, an enabledOn test, a noRowWarning text and a workTitle. Not every needsRow row
 * carries a noRowWarning. Callers read the table only through WindowCommands, so adding a command
 * means adding a row at its place.
 */
#include "ui/WindowCommands.h"

#include "ui/ChecksumFileCommands.h"
#include "ui/ListCommands.h"
#include "ui/RowCommands.h"

namespace {

// A new entry of the context menu is one more row here, at the place where it is to show.
constexpr Command kWindowCommands[] = {
    {.text = u"ファイル追加",
     .objectName = "addFileButton",
     .place = CommandPlace::Button,
     .buttonRect = QRect(6, 6, 50, 14),
     .workTitle = u"追加中",
     .handler = &ListCommands::OnAddFile},
    {.text = u"再計算",
     .objectName = "recalculateButton",
     .place = CommandPlace::Button,
     .buttonRect = QRect(72, 6, 50, 14),
     .workTitle = u"再計算中",
     .handler = &ListCommands::OnRecalculate},
    {.text = u"１行COPY",
     .objectName = "copyLineButton",
     .place = CommandPlace::Button,
     .buttonRect = QRect(408, 6, 50, 14),
     .needsRow = true,
     .noRowWarning = u"COPYする行を選択してください.",
     .handler = &ListCommands::OnCopyLine},
    {.text = u"１行クリア",
     .objectName = "clearLineButton",
     .place = CommandPlace::Button,
     .buttonRect = QRect(462, 6, 50, 14),
     .needsRow = true,
     .actsOnSelection = true,
     .key = QKeySequence::Delete,
     .noRowWarning = u"クリアする行を選択してください.",
     .handler = &ListCommands::OnClearLine},
    {.text = u"COPY",
     .objectName = "copyRowsKey",
     .place = CommandPlace::KeyOnly,
     .needsRow = true,
     .actsOnSelection = true,
     .key = QKeySequence::Copy,
     .noRowWarning = u"COPYする行を選択してください.",
     .handler = &ListCommands::OnCopyRows},
    {.text = u"MD5 をコピー(&M)",
     .objectName = "copyChecksumAction",
     .place = CommandPlace::RowEntries,
     .needsRow = true,
     .actsOnSelection = true,
     .enabledOn = &RowCommands::HasChecksum,
     .handler = &RowCommands::OnCopyChecksum},
    {.text = u"フォルダーを開く(&O)",
     .objectName = "openFolderAction",
     .place = CommandPlace::RowEntries,
     .needsRow = true,
     .actsOnSelection = true,
     .handler = &RowCommands::OnOpenFolder},
    {.text = u"フォルダーを追加(&D)...",
     .objectName = "addFolderAction",
     .place = CommandPlace::ContextMenu,
     .workTitle = u"追加中",
     .handler = &ListCommands::OnAddFolder},
    {.text = u"見つからない行をすべて削除(&R)...",
     .objectName = "removeNotFoundAction",
     .place = CommandPlace::ContextMenu,
     .handler = &ListCommands::OnRemoveNotFoundRows},
    {.text = u"MD5 チェックサムファイルに保存(&S)...",
     .objectName = "saveChecksumFileAction",
     .place = CommandPlace::ContextMenu,
     .handler = &ChecksumFileCommands::OnSaveChecksumFile},
    {.text = u"チェックサムファイルで検証(&V)...",
     .objectName = "verifyChecksumFileAction",
     .place = CommandPlace::ContextMenu,
     .workTitle = u"検証中",
     .handler = &ChecksumFileCommands::OnVerifyChecksumFile},
    {.text = u"クリップボードのチェックサムと比較(&C)",
     .objectName = "compareClipboardAction",
     .place = CommandPlace::ContextMenu,
     .needsRow = true,
     .noRowWarning = u"比較する行を選択してください.",
     .workTitle = u"計算中",
     .handler = &ChecksumFileCommands::OnCompareWithClipboard},
};

}  // namespace

// The span views the namespace-scope constant array, which lives for the whole program, so callers
// may keep it.
std::span<const Command> WindowCommands()
{
    // The array converts to a span sized by its extent, so a new row needs no count changed here.
    return kWindowCommands;
}
