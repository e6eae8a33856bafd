/*
 * Carries out the row commands on the records given in the context, reading each through the list
 * without changing it. A message box warns when the clipboard or the file manager refuses.
 */
#include "ui/RowCommands.h"

#include "messages/DisplayName.h"
#include "store/ChecksumList.h"
#include "ui/Clipboard.h"
#include "ui/Command.h"
#include "ui/FolderOpener.h"
#include "ui/MessageService.h"

#include <QList>
#include <QStringList>
#include <QUrl>

void RowCommands::OnCopyChecksum(const CommandContext& context)
{
    QStringList checksums;
    for (const int record : context.records) {
        const QString checksum = context.list.GetAt(record).GetChecksumText();
        // Unread files add no line, so the copied checksums stay one per line with no blank lines
        // between them.
        if (!checksum.isEmpty())
            checksums << checksum;
    }
    if (!CopyToClipboard(checksums.join(u'\n')))
        MessageService::ShowMessageBox(QMessageBox::Warning, QStringLiteral("クリップボードへのCOPYに失敗しました。"));
}

void RowCommands::OnOpenFolder(const CommandContext& context)
{
    // Each folder once, however many of the rows lie in it.
    QList<QUrl> opened;
    for (const int record : context.records) {
        const QString path = context.list.GetAt(record).GetPath();
        const QUrl folder = FolderOpener::FolderUrlOf(path);
        // Rows in one folder give equal URLs, so only the first of them opens it.
        if (opened.contains(folder))
            continue;
        opened << folder;
        if (!FolderOpener::Open(folder))
            MessageService::ShowMessageBox(
                QMessageBox::Warning,
                QStringLiteral("%1 のフォルダーを開けませんでした。").arg(IsolatedFileName(path)));
    }
}

bool RowCommands::HasChecksum(const ChecksumItem& record)
{
    return !record.GetChecksumText().isEmpty();
}
