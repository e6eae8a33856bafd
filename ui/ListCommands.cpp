#include "ui/ListCommands.h"

#include "engine/ComputeChecksums.h"
#include "engine/FolderFiles.h"
#include "messages/MessageTexts.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "ui/CControlDlg.h"
#include "ui/ChangeReport.h"
#include "ui/Clipboard.h"
#include "ui/Command.h"
#include "ui/MessageService.h"
#include "ui/OpenFileDialog.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

void ListCommands::OnAddFile(const CommandContext& context)
{
    const std::optional<QString> path = OpenFileDialog::GetOpenFileName(&context.pane);
    if (!path)
        return;
    // One file: when it cannot be added, the list is as it was and the rows stay as they are.
    context.pane.AddInBackground(context.command.workTitle.toString(), {*path},
                                 CControlDlg::RowsAfterAnError::StayAsTheyAre);
}

void ListCommands::OnRecalculate(const CommandContext& context)
{
    ChecksumList& list = context.list;
    CControlDlg& pane = context.pane;
    auto results = std::make_shared<std::vector<FileChecksum>>();
    pane.Work().Start(
        context.command.workTitle.toString(),
        [results, paths = list.GetPaths()](WorkProgress& progress) mutable {
            *results =
                ComputeChecksums(std::move(paths), StatusFailure::GoneIsDropped, FailedFile::EndsTheWork, progress);
        },
        [&pane, &list, results] {
            pane.ApplyAndRebuild([&] { list.ApplyRefresh(std::move(*results)); });
            ReportChanges(list);
        });
}

void ListCommands::OnCopyLine(const CommandContext& context)
{
    const ChecksumItem& item = context.list.GetAt(context.row);
    if (!CopyToClipboard(FormatCopyLineText(DisplayFileName(item.GetPath()), item.GetChecksumText())))
        MessageService::ShowMessageBox(QMessageBox::Warning, QStringLiteral("クリップボードへのCOPYに失敗しました。"));
}

void ListCommands::OnClearLine(const CommandContext& context)
{
    context.list.RemoveAt(context.row);
    context.pane.RebuildListView();
}

void ListCommands::OnRemoveNotFoundRows(const CommandContext& context)
{
    const int count = context.list.CountNotFound();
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
    struct FolderAdd {
        FolderFiles found;
        std::vector<FileChecksum> results;
    };
    auto add = std::make_shared<FolderAdd>();
    ChecksumList& list = context.list;
    CControlDlg& pane = context.pane;
    pane.Work().Start(
        context.command.workTitle.toString(),
        [add, folder = *folder](WorkProgress& progress) {
            add->found = ListFolderFiles(folder, progress);
            add->results = ComputeChecksums(add->found.m_files, StatusFailure::IsAnError, FailedFile::IsKept, progress);
        },
        [&pane, &list, add] {
            std::vector<CFileException> failures = std::move(add->found.m_failures);
            std::vector<CFileException> unread = list.ApplyAddEach(add->found.m_files, std::move(add->results));
            failures.insert(failures.end(), unread.begin(), unread.end());
            pane.RebuildListView();
            if (!failures.empty())
                MessageService::ShowMessageBox(
                    QMessageBox::Warning,
                    QStringLiteral("%1 件のファイルを読み取れなかったため、一覧に追加していません。")
                        .arg(failures.size()),
                    FileErrorLines(failures));
        });
}
