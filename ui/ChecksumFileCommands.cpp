#include "ui/ChecksumFileCommands.h"

#include "platform/FileSystemPath.h"
#include "platform/WholeFileWrite.h"
#include "store/ChecksumList.h"
#include "store/Md5HexSearch.h"
#include "store/Md5SumFile.h"
#include "store/Md5SumVerification.h"
#include "ui/CControlDlg.h"
#include "ui/CQuilletApp.h"
#include "ui/ChecksumFileDialog.h"
#include "ui/VerificationResultDlg.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <memory>
#include <optional>

ChecksumFileCommands* ChecksumFileCommands::Install(QMenu* menu, CControlDlg* pane)
{
    return new ChecksumFileCommands(menu, pane);
}

ChecksumFileCommands::ChecksumFileCommands(QMenu* menu, CControlDlg* pane) : QObject(menu), m_pane(pane)
{
    setObjectName(QStringLiteral("checksumFileCommands"));
    QAction* const first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    const auto add = [&](const QString& text, const char* objectName, void (ChecksumFileCommands::*command)()) {
        auto* action = new QAction(text, menu);
        action->setObjectName(QString::fromLatin1(objectName));
        menu->insertAction(first, action);
        // A command that comes while the pane's work runs is refused; a file error it throws is
        // reported here, never unwound through the menu's own code.
        connect(action, &QAction::triggered, this, [this, command] {
            if (!m_pane->Work().IsRunning())
                CQuilletApp::ReportFileErrorsOf([&] { (this->*command)(); });
        });
    };
    add(QStringLiteral("MD5 チェックサムファイルに保存(&S)..."), "saveChecksumFileAction", &ChecksumFileCommands::OnSaveChecksumFile);
    add(QStringLiteral("チェックサムファイルで検証(&V)..."), "verifyChecksumFileAction", &ChecksumFileCommands::OnVerifyChecksumFile);
    add(QStringLiteral("クリップボードの MD5 と比較(&C)"), "compareClipboardAction", &ChecksumFileCommands::OnCompareWithClipboard);
}

void ChecksumFileCommands::OnSaveChecksumFile()
{
    const Md5SumExport exported = FormatChecksumFile(*ChecksumList::GetInstance());
    if (exported.written == 0) {
        QString text = QStringLiteral("保存できるチェックサムがありません。");
        if (exported.skipped > 0)
            text += QStringLiteral("\n一覧の %1 件のファイルは読み取れなかったため、チェックサムがありません。").arg(exported.skipped);
        CQuilletApp::ShowMessageBox(QMessageBox::Warning, text);
        return;
    }
    const std::optional<QString> path = ChecksumFileDialog::GetSaveFileName(m_pane);
    if (!path)
        return;
    WriteWholeFile(*path, exported.content);
    if (exported.skipped > 0) {
        CQuilletApp::ShowMessageBox(
            QMessageBox::Warning,
            QStringLiteral("%1 件のチェックサムを %2 に保存しました。\n"
                           "チェックサムのない %3 件のファイル (起動時に読み取れなかったもの) は書き出していません。")
                .arg(QString::number(exported.written), DisplayFileName(*path), QString::number(exported.skipped)));
    }
}

void ChecksumFileCommands::OnVerifyChecksumFile()
{
    const std::optional<QString> path = ChecksumFileDialog::GetOpenFileName(m_pane);
    if (!path)
        return;
    struct Verification {
        Md5SumDocument document;
        Md5SumReport report;
    };
    auto verification = std::make_shared<Verification>();
    m_pane->Work().Start(
        QStringLiteral("検証中"),
        [verification, path = *path](WorkProgress& progress) {
            verification->document = ReadMd5SumFile(path);
            if (!verification->document.entries.empty())
                verification->report = VerifyMd5SumDocument(verification->document, Md5SumBaseDirectory(path), progress);
        },
        [this, verification, path = *path] { ShowVerification(verification->document, verification->report, path); });
}

void ChecksumFileCommands::ShowVerification(const Md5SumDocument& document, const Md5SumReport& report,
                                            const QString& path)
{
    if (document.entries.empty()) {
        QString text = QStringLiteral("%1 には MD5 チェックサムの行がないため、検証できません。").arg(DisplayFileName(path));
        if (!document.malformed.empty())
            text += QStringLiteral("\n形式が正しくない行が %1 行あります (最初は %2 行目)。")
                        .arg(QString::number(document.malformed.size()),
                             QString::number(document.malformed.front().lineNumber));
        CQuilletApp::ShowMessageBox(QMessageBox::Warning, text);
        return;
    }
    VerificationResultDlg result(report, path, m_pane->window());
    result.exec();
}

void ChecksumFileCommands::OnCompareWithClipboard()
{
    const int current = m_pane->List().GetSelectionMark();
    if (current < 0) {
        CQuilletApp::ShowMessageBox(QMessageBox::Warning, QStringLiteral("比較する行を選択してください."));
        return;
    }
    const ChecksumList* list = ChecksumList::GetInstance();
    if (current >= list->GetCount())
        return;
    const ChecksumItem& item = list->GetAt(current);
    const QString listed = item.GetChecksumText();
    if (listed.isEmpty()) {
        CQuilletApp::ShowMessageBox(
            QMessageBox::Warning,
            QStringLiteral("%1 は読み取れなかったため、チェックサムがありません。").arg(DisplayFileName(item.GetPath())));
        return;
    }
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const std::optional<QString> copied = FindMd5Hex(clipboard != nullptr ? clipboard->text() : QString());
    if (!copied) {
        CQuilletApp::ShowMessageBox(QMessageBox::Warning,
                                    QStringLiteral("クリップボードに MD5 チェックサム (32 桁の 16 進数) が見つかりません。"));
        return;
    }
    const bool same = QString::compare(*copied, listed, Qt::CaseInsensitive) == 0;
    CQuilletApp::ShowMessageBox(same ? QMessageBox::Information : QMessageBox::Warning,
                                QStringLiteral("%1\n\nクリップボード: %2\n一覧: %3\nファイル: %4")
                                    .arg(same ? QStringLiteral("一致") : QStringLiteral("不一致"), *copied, listed,
                                         DisplayFileName(item.GetPath())));
}
