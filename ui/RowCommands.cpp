#include "ui/RowCommands.h"

#include "messages/DisplayName.h"
#include "store/ChecksumList.h"
#include "ui/Clipboard.h"
#include "ui/Command.h"
#include "ui/FolderOpener.h"
#include "ui/MessageService.h"

void RowCommands::OnCopyChecksum(const CommandContext& context)
{
    const QString checksum = context.list.GetAt(context.row).GetChecksumText();
    if (!CopyToClipboard(checksum))
        MessageService::ShowMessageBox(QMessageBox::Warning, QStringLiteral("クリップボードへのCOPYに失敗しました。"));
}

void RowCommands::OnOpenFolder(const CommandContext& context)
{
    const QString path = context.list.GetAt(context.row).GetPath();
    if (!FolderOpener::Open(FolderOpener::FolderUrlOf(path)))
        MessageService::ShowMessageBox(
            QMessageBox::Warning, QStringLiteral("%1 のフォルダーを開けませんでした。").arg(IsolatedFileName(path)));
}

bool RowCommands::HasChecksum(const ChecksumItem& record)
{
    return !record.GetChecksumText().isEmpty();
}
