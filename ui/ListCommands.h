#pragma once

#include <QString>
#include <QStringList>

class ChecksumList;
class CControlDlg;
struct CommandContext;

// The commands that work on the checksum list itself: the pane's four buttons and the context menu's
// entries "フォルダーを追加..." and "見つからない行をすべて削除...". Those that change the list rebuild
// the pane's rows afterwards.
class ListCommands {
public:
    // "ファイル追加": a file chosen in the file dialog is added at the end of the list.
    static void OnAddFile(const CommandContext& context);
    // "再計算": every checksum again, each compared with what was seen of its file before; records of
    // files that are gone stay, marked not found. The rows are rebuilt even when a file cannot be
    // read, before its error goes on; after a whole pass, changed and missing files are named in one
    // message (ReportChanges).
    static void OnRecalculate(const CommandContext& context);
    // "１行COPY": the row's path and checksum onto the clipboard.
    static void OnCopyLine(const CommandContext& context);
    // Ctrl+C in the list: the selected rows, each as "１行COPY" copies it, in list order.
    static void OnCopyRows(const CommandContext& context);
    // "１行クリア": the records leave the list; more than one only once the user has confirmed it.
    static void OnClearLine(const CommandContext& context);
    // "見つからない行をすべて削除...": after one confirmation that names their count, every record whose
    // file the last read did not find leaves the list.
    static void OnRemoveNotFoundRows(const CommandContext& context);
    // "フォルダーを追加...": every regular file below a folder chosen in a folder dialog is added at
    // the end of the list, in the walk's order. Files that cannot be read are left out and named,
    // all in one message, once the rest are added.
    static void OnAddFolder(const CommandContext& context);
    // Adds the files given and every regular file below the folders given, as "フォルダーを追加..."
    // does, as background work of the pane under the title.
    static void AddFilesBelow(CControlDlg& pane, ChecksumList& list, const QString& title, const QStringList& paths);
};
