#include "ui/CControlDlg.h"

#include "engine/ComputeChecksums.h"
#include "store/ChecksumList.h"
#include "ui/Command.h"
#include "ui/DialogUnits.h"
#include "ui/MessageService.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>

#include <memory>
#include <utility>
#include <vector>

CControlDlg::CControlDlg(ChecksumList& list, std::span<const Command> commands, QWidget* parent)
    : QFrame(parent), m_checksums(list)
{
    setObjectName(QStringLiteral("controlPane"));
    setFont(DialogUnits::TemplateFont(QStringLiteral("MS Shell Dlg"), 8));
    // The sunken edge lies around the pane's client area; the controls are placed inside it.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);

    // Children join the tab order as they join the pane, so they do so in the template's order: the
    // buttons, then the list. Places are the template's, in the pane's dialog units.
    for (const Command& command : commands) {
        if (command.place != CommandPlace::Button)
            continue;
        QPushButton* button = AddButton(command.text.toString(), QString::fromLatin1(command.objectName),
                                        FromTemplate(command.buttonRect));
        // Direct: a command runs within the click, so a second click that arrives while its work
        // runs meets a disabled pane instead of a command waiting in the queue.
        connect(button, &QPushButton::clicked, this, [this, &command] { RunCommand(command); });
    }
    m_list.setParent(this);
    m_list.setObjectName(QStringLiteral("checksumList"));
    m_list.setGeometry(FromTemplate(QRect(6, 24, 504, 156)));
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
    m_list.ReloadRows(m_checksums);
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

void CControlDlg::RunCommand(const Command& command, int menuRow)
{
    RunGuarded([&] {
        int row = -1;
        if (command.needsRow) {
            row = command.place == CommandPlace::RowEntries ? menuRow : m_list.GetSelectionMark();
            if (row < 0 && !command.noRowWarning.isEmpty())
                MessageService::ShowMessageBox(QMessageBox::Warning, command.noRowWarning.toString());
            if (row < 0 || row >= m_checksums.GetCount())
                return;
        }
        command.handler({command, *this, m_checksums, row});
    });
}

void CControlDlg::RunGuarded(const std::function<void()>& action)
{
    // A command never waits behind work, nor runs inside it.
    if (m_work.IsRunning())
        return;
    MessageService::ReportFileErrorsOf(action);
}

void CControlDlg::OnDropFiles(const QStringList& paths)
{
    // Files before the one that failed are added: the rows show them before the error.
    RunGuarded([&] { AddInBackground(QStringLiteral("追加中"), paths, RowsAfterAnError::AreRebuilt); });
}

void CControlDlg::AddInBackground(const QString& title, const QStringList& paths, RowsAfterAnError rowsAfterAnError)
{
    auto pending = std::make_shared<const ChecksumList::PendingAdd>(m_checksums.PrepareAdd(paths));
    auto results = std::make_shared<std::vector<FileChecksum>>();
    m_work.Start(
        title,
        [pending, results](WorkProgress& progress) {
            *results = ComputeChecksums(pending->m_toRead, StatusFailure::IsAnError, FailedFile::EndsTheWork, progress);
        },
        [this, pending, results, rowsAfterAnError] {
            const auto apply = [&] { m_checksums.ApplyAdd(*pending, std::move(*results)); };
            if (rowsAfterAnError == RowsAfterAnError::AreRebuilt) {
                ApplyAndRebuild(apply);
            } else {
                apply();
                RebuildListView();
            }
        });
}

void CControlDlg::ApplyAndRebuild(const std::function<void()>& apply)
{
    // The operation may have changed records before it stopped; row i must show record i again
    // before its error is reported.
    const auto rebuild = qScopeGuard([this] { RebuildListView(); });
    apply();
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

QRect CControlDlg::FromTemplate(const QRect& templateRect) const
{
    const int edge = frameWidth();
    return DialogUnits(font())
        .ToPixels(templateRect.x(), templateRect.y(), templateRect.width(), templateRect.height())
        .translated(edge, edge);
}
