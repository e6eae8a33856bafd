#include "ui/CControlDlg.h"

#include "engine/ComputeChecksums.h"
#include "store/ChecksumList.h"
#include "ui/AlreadyListed.h"
#include "ui/Command.h"
#include "ui/DialogUnits.h"
#include "ui/ListCommands.h"
#include "ui/MessageService.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QShowEvent>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kSmallestFilterWidth = 80;

}  // namespace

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
    // The filter stands in the free stretch of the button row.
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filterField"));
    m_filter->setPlaceholderText(QStringLiteral("絞り込み"));
    m_filter->setAccessibleName(QStringLiteral("絞り込み"));
    m_filter->setClearButtonEnabled(true);
    m_filterPlace = FromTemplate(QRect(130, 6, 270, 14));
    m_filter->setGeometry(m_filterPlace);
    for (auto* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->x() > m_filterPlace.x())
            m_placesRightOfFilter.emplace_back(button, button->geometry());
    }
    connect(m_filter, &QLineEdit::textChanged, &m_list, &CMD5MFCListCtrl::SetFilterText);

    m_list.setParent(this);
    m_list.setObjectName(QStringLiteral("checksumList"));
    connect(&m_list, &CMD5MFCListCtrl::FilesDropped, this, &CControlDlg::OnDropFiles);
    // Tab goes from the buttons to the list as before; the filter comes after it.
    QWidget::setTabOrder(&m_list, m_filter);
    std::vector<QKeySequence::StandardKey> keys;
    for (const Command& command : commands) {
        if (command.key != QKeySequence::UnknownKey)
            keys.push_back(command.key);
    }
    m_list.SetCommandKeys(keys);
    connect(&m_list, &CMD5MFCListCtrl::CommandKeyPressed, this, [this, commands](QKeySequence::StandardKey key) {
        for (const Command& command : commands) {
            if (command.key == key) {
                RunCommand(command);
                return;
            }
        }
    });
    connect(&m_list, &CMD5MFCListCtrl::RowCountChanged, this,
            [this] { emit RowCountsChanged(m_list.GetItemCount(), m_list.GetRecordCount()); });

    // The client area is the template's size; the edge comes on top of it.
    const DialogUnits units(font());
    const int edge = frameWidth();
    m_templateSize = QSize(units.ToPixelsX(515) + 2 * edge, units.ToPixelsY(183) + 2 * edge);
    resize(m_templateSize);
}

void CControlDlg::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The buttons stay where the template puts them; the list grows with the pane.
    const QSize growth = size() - m_templateSize;
    // Narrower than the template, the filter gives up width (down to a small field) before the
    // buttons right of it leave the pane.
    const int filterLoss =
        std::clamp(-growth.width(), 0, m_filterPlace.width() - std::min(m_filterPlace.width(), kSmallestFilterWidth));
    m_filter->setGeometry(m_filterPlace.adjusted(0, 0, -filterLoss, 0));
    for (const auto& [button, place] : m_placesRightOfFilter)
        button->setGeometry(place.translated(-filterLoss, 0));
    m_list.setGeometry(FromTemplate(QRect(6, 24, 504, 156)).adjusted(0, 0, growth.width(), growth.height()));
}

void CControlDlg::RebuildListView(std::optional<QString> rememberedPath)
{
    const int current = m_list.GetSelectionMark();
    if (!rememberedPath && current >= 0)
        rememberedPath = m_list.GetItemText(current, ChecksumTableModel::PathColumn);

    // Painted once, when the rows are complete.
    m_list.setUpdatesEnabled(false);
    m_list.ReloadRows(m_checksums);
    if (rememberedPath) {
        const int count = m_list.GetItemCount();
        for (int row = 0; row < count; ++row) {
            if (m_list.GetItemText(row, ChecksumTableModel::PathColumn) != *rememberedPath)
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
        std::vector<int> records;
        if (command.needsRow) {
            // The menu hands over the record it was opened on; the current row is a row shown.
            const int mark = m_list.GetSelectionMark();
            row = command.place == CommandPlace::RowEntries ? menuRow : m_list.RecordOf(mark);
            if (row < 0 && !command.noRowWarning.isEmpty())
                MessageService::ShowMessageBox(QMessageBox::Warning, command.noRowWarning.toString());
            if (row < 0 || row >= m_checksums.GetCount())
                return;
            records = {row};
            if (command.actsOnSelection) {
                std::vector<int> selected = m_list.SelectedRecords();
                if (std::ranges::binary_search(selected, row))
                    records = std::move(selected);
            }
        }
        command.handler({command, *this, m_checksums, row, std::move(records)});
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
    RunGuarded([&] {
        // A folder adds the files below it, as "フォルダーを追加..." does.
        if (std::ranges::any_of(paths, [](const QString& path) { return QFileInfo(path).isDir(); })) {
            ListCommands::AddFilesBelow(*this, m_checksums, QStringLiteral("追加中"), paths);
            return;
        }
        // Files before the one that failed are added: the rows show them before the error.
        AddInBackground(QStringLiteral("追加中"), paths, RowsAfterAnError::AreRebuilt);
    });
}

void CControlDlg::AddInBackground(const QString& title, const QStringList& paths, RowsAfterAnError rowsAfterAnError)
{
    AlreadyListed separated = AlreadyListed::Separate(m_checksums.GetPaths(), {paths.begin(), paths.end()});
    auto pending = std::make_shared<const ChecksumList::PendingAdd>(
        m_checksums.PrepareAdd(QStringList(separated.m_toAdd.begin(), separated.m_toAdd.end())));
    auto results = std::make_shared<std::vector<FileChecksum>>();
    m_work.Start(
        title,
        [pending, results](WorkProgress& progress) {
            *results = ComputeChecksums(pending->m_toRead, StatusFailure::IsAnError, FailedFile::EndsTheWork, progress);
        },
        [this, pending, results, rowsAfterAnError, leftOut = std::move(separated.m_leftOut)] {
            // Told at the end, also when a file could not be added.
            const auto report = qScopeGuard([&leftOut] { AlreadyListed::Report(leftOut); });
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
