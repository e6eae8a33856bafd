#include "ui/CControlDlg.h"

#include "engine/ComputeChecksums.h"
#include "engine/FolderFiles.h"
#include "messages/MessageTexts.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "ui/CQuilletApp.h"
#include "ui/Clipboard.h"
#include "ui/DialogUnits.h"
#include "ui/OpenFileDialog.h"

#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

CControlDlg::CControlDlg(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("controlPane"));
    setFont(DialogUnits::TemplateFont(QStringLiteral("MS Shell Dlg"), 8));
    // The sunken edge lies around the pane's client area; the controls are placed inside it.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);

    // Children join the tab order as they join the pane, so they do so in the template's order: the
    // buttons, then the list. Places are the template's, in the pane's dialog units.
    QPushButton* addFile =
        AddButton(QStringLiteral("ファイル追加"), QStringLiteral("addFileButton"), FromTemplate(6, 6, 50, 14));
    QPushButton* recalculate =
        AddButton(QStringLiteral("再計算"), QStringLiteral("recalculateButton"), FromTemplate(72, 6, 50, 14));
    QPushButton* copyLine =
        AddButton(QStringLiteral("１行COPY"), QStringLiteral("copyLineButton"), FromTemplate(408, 6, 50, 14));
    QPushButton* clearLine =
        AddButton(QStringLiteral("１行クリア"), QStringLiteral("clearLineButton"), FromTemplate(462, 6, 50, 14));
    m_list.setParent(this);
    m_list.setObjectName(QStringLiteral("checksumList"));
    m_list.setGeometry(FromTemplate(6, 24, 504, 156));

    // Direct: a command runs within the click, so a second click that arrives while its work runs
    // meets a disabled pane instead of a command waiting in the queue. The work's errors are
    // reported where its result is applied, never through the button's own code.
    connect(addFile, &QPushButton::clicked, this, &CControlDlg::OnAddFile);
    connect(recalculate, &QPushButton::clicked, this, &CControlDlg::OnRecalculate);
    connect(copyLine, &QPushButton::clicked, this, &CControlDlg::OnCopyLine);
    connect(clearLine, &QPushButton::clicked, this, &CControlDlg::OnClearLine);
    connect(&m_list, &CMD5MFCListCtrl::FilesDropped, this, &CControlDlg::OnDropFiles);

    // The client area is the template's size; the edge comes on top of it.
    const DialogUnits units(font());
    const int edge = frameWidth();
    resize(units.ToPixelsX(515) + 2 * edge, units.ToPixelsY(183) + 2 * edge);
}

void CControlDlg::RebuildListView()
{
    const int current = m_list.GetSelectionMark();
    const QString currentPath = current >= 0 ? m_list.GetItemText(current, ChecksumTableModel::PathColumn) : QString();

    // Painted once, when the rows are complete.
    m_list.setUpdatesEnabled(false);
    m_list.ReloadRows(*ChecksumList::GetInstance());
    if (current >= 0) {
        const int count = m_list.GetItemCount();
        for (int row = 0; row < count; ++row) {
            if (m_list.GetItemText(row, ChecksumTableModel::PathColumn) != currentPath)
                continue;
            m_list.SetSelectionMark(row);
            m_list.SetItemSelected(row);
            m_list.SetCurrentRow(row);
            m_list.EnsureVisible(row);
            break;
        }
    }
    m_list.setUpdatesEnabled(true);
}

void CControlDlg::OnAddFile()
{
    if (m_work.IsRunning())
        return;
    const std::optional<QString> path = OpenFileDialog::GetOpenFileName(this);
    if (!path)
        return;
    // One file: when it cannot be added, the list is as it was and the rows stay as they are.
    AddInBackground({*path}, RowsAfterAnError::StayAsTheyAre);
}

void CControlDlg::OnAddFolder()
{
    if (m_work.IsRunning())
        return;
    const std::optional<QString> folder = OpenFileDialog::GetExistingDirectory(this);
    if (!folder)
        return;
    struct FolderAdd {
        FolderFiles found;
        std::vector<FileChecksum> results;
    };
    auto add = std::make_shared<FolderAdd>();
    m_work.Start(
        QStringLiteral("追加中"),
        [add, folder = *folder](WorkProgress& progress) {
            add->found = ListFolderFiles(folder, progress);
            add->results = ComputeChecksums(add->found.m_files, StatusFailure::IsAnError, FailedFile::IsKept, progress);
        },
        [this, add] {
            std::vector<CFileException> failures = std::move(add->found.m_failures);
            std::vector<CFileException> unread =
                ChecksumList::GetInstance()->ApplyAddEach(add->found.m_files, std::move(add->results));
            failures.insert(failures.end(), unread.begin(), unread.end());
            RebuildListView();
            if (!failures.empty())
                CQuilletApp::ShowMessageBox(
                    QMessageBox::Warning,
                    QStringLiteral("%1 件のファイルを読み取れなかったため、一覧に追加していません。")
                        .arg(failures.size()),
                    FileErrorLines(failures));
        });
}

void CControlDlg::OnDropFiles(const QStringList& paths)
{
    // Files before the one that failed are added: the rows show them before the error.
    AddInBackground(paths, RowsAfterAnError::AreRebuilt);
}

void CControlDlg::AddInBackground(const QStringList& paths, RowsAfterAnError rowsAfterAnError)
{
    if (m_work.IsRunning())
        return;
    ChecksumList* list = ChecksumList::GetInstance();
    auto pending = std::make_shared<const ChecksumList::PendingAdd>(list->PrepareAdd(paths));
    auto results = std::make_shared<std::vector<FileChecksum>>();
    m_work.Start(
        QStringLiteral("追加中"),
        [pending, results](WorkProgress& progress) {
            *results = ComputeChecksums(pending->m_toRead, StatusFailure::IsAnError, FailedFile::EndsTheWork, progress);
        },
        [this, list, pending, results, rowsAfterAnError] {
            const auto apply = [&] { list->ApplyAdd(*pending, std::move(*results)); };
            if (rowsAfterAnError == RowsAfterAnError::AreRebuilt) {
                ApplyAndRebuild(apply);
            } else {
                apply();
                RebuildListView();
            }
        });
}

void CControlDlg::OnClearLine()
{
    if (m_work.IsRunning())
        return;
    const int current = m_list.GetSelectionMark();
    if (current < 0) {
        CQuilletApp::ShowMessageBox(QMessageBox::Warning, QStringLiteral("クリアする行を選択してください."));
        return;
    }
    ChecksumList::GetInstance()->RemoveAt(current);
    RebuildListView();
}

void CControlDlg::OnRecalculate()
{
    if (m_work.IsRunning())
        return;
    ChecksumList* list = ChecksumList::GetInstance();
    auto results = std::make_shared<std::vector<FileChecksum>>();
    m_work.Start(
        QStringLiteral("再計算中"),
        [results, paths = list->GetPaths()](WorkProgress& progress) mutable {
            *results =
                ComputeChecksums(std::move(paths), StatusFailure::GoneIsDropped, FailedFile::EndsTheWork, progress);
        },
        [this, list, results] { ApplyAndRebuild([&] { list->ApplyRefresh(std::move(*results)); }); });
}

void CControlDlg::ApplyAndRebuild(const std::function<void()>& apply)
{
    try {
        apply();
    } catch (const CFileException&) {
        // The operation may have changed records before it stopped; row i must show record i again
        // before the error is reported.
        RebuildListView();
        throw;
    }
    RebuildListView();
}

void CControlDlg::OnCopyLine()
{
    if (m_work.IsRunning())
        return;
    const int current = m_list.GetSelectionMark();
    if (current < 0) {
        CQuilletApp::ShowMessageBox(QMessageBox::Warning, QStringLiteral("COPYする行を選択してください."));
        return;
    }
    const ChecksumList* list = ChecksumList::GetInstance();
    if (current >= list->GetCount())
        return;
    const ChecksumItem& item = list->GetAt(current);
    if (!CopyToClipboard(FormatCopyLineText(DisplayFileName(item.GetPath()), item.GetChecksumText())))
        CQuilletApp::ShowMessageBox(QMessageBox::Warning, QStringLiteral("クリップボードへのCOPYに失敗しました。"));
}

void CControlDlg::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (!m_initialised && !event->spontaneous()) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CControlDlg::OnInitDialog()
{
    RebuildListView();
}

QPushButton* CControlDlg::AddButton(const QString& text, const QString& objectName, const QRect& templateRect)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    // No button is the default one, neither from the start nor by taking the focus: Enter does not
    // start a command by itself.
    button->setAutoDefault(false);
    button->setGeometry(templateRect);
    return button;
}

QRect CControlDlg::FromTemplate(int x, int y, int width, int height) const
{
    const int edge = frameWidth();
    return DialogUnits(font()).ToPixels(x, y, width, height).translated(edge, edge);
}
