/*
 * Handlers for the list commands, each given a CommandContext holding the pane, the list, the
 * command and the selected records. Adding and recalculating run through the pane's background
 * work in two steps. The first callback computes into state held by a shared_ptr, working from
 * paths copied out of the list. The second applies that state to the list, rebuilds the view and
 * reports the outcome. Copying and removing act on the list directly and then rebuild or report.
 */
#include "ui/ListCommands.h"

#include "engine/ComputeChecksums.h"
#include "engine/FolderFiles.h"
#include "messages/DisplayName.h"
#include "messages/MessageTexts.h"
#include "platform/CFileException.h"
#include "store/ChangeSummary.h"
#include "store/ChecksumList.h"
#include "ui/AlreadyListed.h"
#include "ui/CControlDlg.h"
#include "ui/ChangeReport.h"
#include "ui/Clipboard.h"
#include "ui/Command.h"
#include "ui/MessageService.h"
#include "ui/OpenFileDialog.h"

#include <QFileInfo>
#include <algorithm>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

void ListCommands::OnAddFile(const CommandContext& context)
{
    // A cancelled dialog gives no paths, and nothing is started.
    const QStringList paths = OpenFileDialog::GetOpenFileNames(&context.pane);
    if (paths.isEmpty())
        return;
    // One file that cannot be added leaves the list as it was and the rows as they are; of several,
    // those before it are added and shown, as for a drop.
    context.pane.AddInBackground(context.command.workTitle.toString(), paths,
                                 paths.size() == 1 ? CControlDlg::RowsAfterAnError::StayAsTheyAre
                                                   : CControlDlg::RowsAfterAnError::AreRebuilt);
}

void ListCommands::OnRecalculate(const CommandContext& context)
{
    ChecksumList& list = context.list;
    CControlDlg& pane = context.pane;
    // Both callbacks hold the same vector through the shared_ptr. The paths are captured by value,
    // so the computation never reads the list itself.
    auto results = std::make_shared<std::vector<FileChecksum>>();
    pane.Work().Start(
        context.command.workTitle.toString(),
        [results, paths = list.GetPaths()](WorkProgress& progress) mutable {
            *results =
                ComputeChecksums(std::move(paths), StatusFailure::GoneIsDropped, FailedFile::EndsTheWork, progress);
        },
        [&pane, &list, results] {
            pane.ApplyAndRebuild([&] { list.ApplyRefresh(std::move(*results)); });
            const ChangeSummary summary = SummariseChanges(*list.Snapshot());
            // The changed count adds both kinds: 3 changed and 1 changed without a write show as
            // 4.
            pane.ShowResult(QStringLiteral("再計算: %1 件、変更 %2 件")
                                .arg(list.GetCount())
                                .arg(summary.m_changed.size() + summary.m_changedWithoutWrite.size()));
            ReportChanges(list);
        });
}

namespace {

// Copies the records in the 「１行COPY」 form, one after the other; none of them may lack its checksum.
void CopyRecords(const CommandContext& context)
{
    QString text;
    // The first record without a checksum stops everything, so no line at all reaches the
    // clipboard, not even those before it.
    for (const int record : context.records) {
        const ChecksumItem& item = context.list.GetAt(record);
        if (item.GetChecksumText().isEmpty()) {
            MessageService::ShowMessageBox(QMessageBox::Warning,
                                           QStringLiteral("%1 のチェックサムがないため、COPYしていません。")
                                               .arg(IsolatedFileName(item.GetPath())));
            return;
        }
        // The name as it is, but on its line: a name never adds a line to what is pasted.
        text += FormatCopyLineText(OneLineFileName(item.GetPath()), item.GetChecksumText());
    }
    // On a clipboard failure a warning shows and no result text appears.
    if (!CopyToClipboard(text)) {
        MessageService::ShowMessageBox(QMessageBox::Warning, QStringLiteral("クリップボードへのCOPYに失敗しました。"));
        return;
    }
    context.pane.ShowResult(QStringLiteral("コピーしました"));
}

}  // namespace

void ListCommands::OnCopyLine(const CommandContext& context)
{
    CopyRecords(context);
}

// Copying rows and copying a line share one path; only the records the context holds differ.
void ListCommands::OnCopyRows(const CommandContext& context)
{
    CopyRecords(context);
}

void ListCommands::OnClearLine(const CommandContext& context)
{
    const std::vector<int>& records = context.records;
    // One row is removed without asking; several are removed only after a Yes. The records must
    // hold at least one index.
    if (records.size() > 1 && !MessageService::AskYesNo(QStringLiteral("%1 行を削除しますか？").arg(records.size())))
        return;
    // The first removed row's path is sought among the rows left, as for one row.
    const QString firstPath = context.list.GetAt(records.front()).GetPath();
    // Removing from the back keeps each earlier index valid when the records are ascending: for
    // {2, 5}, 5 goes first, where removing 2 first would move 5 to 4.
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        context.list.RemoveAt(*record);
    context.pane.RebuildListView(firstPath);
}

void ListCommands::OnRemoveNotFoundRows(const CommandContext& context)
{
    const int count = context.list.CountNotFound();
    // With no such rows, the user is told so and nothing is asked.
    if (count == 0) {
        MessageService::ShowMessageBox(QMessageBox::Information, QStringLiteral("見つからない行はありません。"));
        return;
    }
    QMessageBox confirm(QMessageBox::Question, MessageService::Caption(),
                        QStringLiteral("見つからないファイルの行 %1 件を一覧から削除しますか？").arg(count),
                        QMessageBox::Yes | QMessageBox::No, context.pane.window());
    // Removing is not undone: only a deliberate Yes removes.
    confirm.setDefaultButton(QMessageBox::No);
    if (confirm.exec() != QMessageBox::Yes)
        return;
    context.list.RemoveNotFound();
    context.pane.RebuildListView();
}

void ListCommands::OnAddFolder(const CommandContext& context)
{
    const std::optional<QString> folder = OpenFileDialog::GetExistingDirectory(&context.pane);
    if (!folder)
        return;
    // The chosen folder goes through the same path as several dropped paths, as a list of one.
    AddFilesBelow(context.pane, context.list, context.command.workTitle.toString(), {*folder});
}

void ListCommands::AddFilesBelow(CControlDlg& pane, ChecksumList& list, const QString& title, const QStringList& paths)
{
    // The found files, their results and the paths left out pass from the work callback to the
    // finish callback through this shared state.
    struct FolderAdd {
        FolderFiles found;
        std::vector<FileChecksum> results;
        QStringList leftOut;
    };
    auto add = std::make_shared<FolderAdd>();
    pane.Work().Start(
        title,
        [add, paths, listed = list.GetPaths()](WorkProgress& progress) {
            for (const QString& path : paths) {
                // A path that is gone goes to the folder listing, which names it in its error.
                if (const QFileInfo info(path); info.exists() && !info.isDir()) {
                    add->found.m_files.push_back(path);
                    continue;
                }
                FolderFiles below = ListFolderFiles(path, progress);
                add->found.m_files.insert(add->found.m_files.end(), below.m_files.begin(), below.m_files.end());
                add->found.m_failures.insert(add->found.m_failures.end(), below.m_failures.begin(),
                                             below.m_failures.end());
            }
            // Paths already listed are split off before any checksum is computed, and reported
            // after the add.
            AlreadyListed separated = AlreadyListed::Separate(listed, add->found.m_files);
            add->found.m_files = std::move(separated.m_toAdd);
            add->leftOut = std::move(separated.m_leftOut);
            add->results = ComputeChecksums(add->found.m_files, StatusFailure::IsAnError, FailedFile::IsKept, progress);
        },
        [&pane, &list, add] {
            std::vector<CFileException> failures = std::move(add->found.m_failures);
            // The finish step collects every failure, the listing failures first and then the
            // files ApplyAddEach could not read, and shows them in a single warning.
            std::vector<CFileException> unread = list.ApplyAddEach(add->found.m_files, std::move(add->results));
            failures.insert(failures.end(), unread.begin(), unread.end());
            pane.RebuildListView();
            if (!failures.empty())
                MessageService::ShowMessageBox(QMessageBox::Warning, NotAddedText(failures), FileErrorLines(failures));
            // The left-out paths are reported after the warning, whether or not anything failed.
            AlreadyListed::Report(add->leftOut);
        });
}
