#include "ui/RowCommands.h"

#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "ui/CControlDlg.h"
#include "ui/CQuilletApp.h"
#include "ui/Clipboard.h"
#include "ui/FolderOpener.h"
#include "ui/SystemMenu.h"

#include <QAction>
#include <QMenu>

RowCommands* RowCommands::Install(SystemMenu* menu, CControlDlg* pane)
{
    return new RowCommands(menu, pane);
}

RowCommands::RowCommands(SystemMenu* menu, CControlDlg* pane)
    : QObject(menu->Menu()), m_pane(pane),
      m_copyChecksum(new QAction(QStringLiteral("MD5 をコピー(&M)"), menu->Menu())),
      m_openFolder(new QAction(QStringLiteral("フォルダーを開く(&O)"), menu->Menu())),
      m_separator(new QAction(menu->Menu()))
{
    setObjectName(QStringLiteral("rowCommands"));
    m_copyChecksum->setObjectName(QStringLiteral("copyChecksumAction"));
    m_openFolder->setObjectName(QStringLiteral("openFolderAction"));
    m_separator->setSeparator(true);
    QMenu* const target = menu->Menu();
    QAction* const first = target->actions().isEmpty() ? nullptr : target->actions().first();
    target->insertActions(first, {m_copyChecksum, m_openFolder, m_separator});
    OnMenuOpening(-1);

    const auto run = [this](void (RowCommands::*command)()) {
        return [this, command] {
            if (!m_pane->Work().IsRunning() && RowIsListed())
                CQuilletApp::ReportFileErrorsOf([&] { (this->*command)(); });
        };
    };
    connect(m_copyChecksum, &QAction::triggered, this, run(&RowCommands::OnCopyChecksum));
    connect(m_openFolder, &QAction::triggered, this, run(&RowCommands::OnOpenFolder));
    connect(menu, &SystemMenu::Opening, this, &RowCommands::OnMenuOpening);
}

void RowCommands::OnMenuOpening(int row)
{
    m_row = row;
    const bool onRow = RowIsListed();
    if (!onRow)
        m_row = -1;
    m_copyChecksum->setVisible(onRow);
    m_openFolder->setVisible(onRow);
    m_separator->setVisible(onRow);
    // A file that could not be read has no checksum to copy.
    m_copyChecksum->setEnabled(onRow && !ChecksumList::GetInstance()->GetAt(m_row).GetChecksumText().isEmpty());
}

bool RowCommands::RowIsListed() const
{
    return m_row >= 0 && m_row < ChecksumList::GetInstance()->GetCount();
}

void RowCommands::OnCopyChecksum()
{
    const QString checksum = ChecksumList::GetInstance()->GetAt(m_row).GetChecksumText();
    if (!CopyToClipboard(checksum))
        CQuilletApp::ShowMessageBox(QMessageBox::Warning, QStringLiteral("クリップボードへのCOPYに失敗しました。"));
}

void RowCommands::OnOpenFolder()
{
    const QString path = ChecksumList::GetInstance()->GetAt(m_row).GetPath();
    if (!FolderOpener::Open(FolderOpener::FolderUrlOf(path)))
        CQuilletApp::ShowMessageBox(QMessageBox::Warning,
                                    QStringLiteral("%1 のフォルダーを開けませんでした。").arg(DisplayFileName(path)));
}
