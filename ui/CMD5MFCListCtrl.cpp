#include "ui/CMD5MFCListCtrl.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "ui/DisplayedByteDelegate.h"
#include "ui/ListHeaderView.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>
#include <cstddef>

namespace {

// Dropped files are only read, never taken: a move offered by a file manager is answered with a
// copy (or a link), since an accepted move would have the source delete the originals.
bool AcceptAsCopy(QDropEvent& event)
{
    const QMimeData* mimeData = event.mimeData();
    if (mimeData == nullptr || CMD5MFCListCtrl::DroppedFilePaths(*mimeData).isEmpty()) {
        event.ignore();
        return false;
    }
    if (event.possibleActions() & Qt::CopyAction) {
        event.setDropAction(Qt::CopyAction);
    } else if (event.possibleActions() & Qt::LinkAction) {
        event.setDropAction(Qt::LinkAction);
    } else {
        event.ignore();
        return false;
    }
    event.accept();
    return true;
}

}  // namespace

CMD5MFCListCtrl::CMD5MFCListCtrl(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new ListHeaderView(Qt::Horizontal, this));
    setAccessibleName(QStringLiteral("ファイル一覧"));
    m_shown.setSourceModel(&m_model);
    setModel(&m_shown);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    // A long path keeps its start and its file name; the tooltip holds all of it.
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegateForColumn(ChecksumTableModel::PathColumn, new DisplayedByteDelegate(this));
    setCornerButtonEnabled(false);
    // Tab leaves the list for the next control, as everywhere else in the window.
    setTabKeyNavigation(false);
    setDragEnabled(false);
    // Drops arrive at the viewport; the view handles them itself instead of through the model.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < ChecksumTableModel::ColumnCount; ++column)
        header->resizeSection(column, ChecksumTableModel::ColumnWidth(column));
    // The header flips its own sort mark on a click (ascending first, as the model asks); the rows
    // follow it here, and a third click clears it.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &CMD5MFCListCtrl::OnHeaderClicked);

    connect(&m_shown, &QAbstractItemModel::modelReset, this, &CMD5MFCListCtrl::RowCountChanged);
    connect(&m_shown, &QAbstractItemModel::rowsInserted, this, &CMD5MFCListCtrl::RowCountChanged);
    connect(&m_shown, &QAbstractItemModel::rowsRemoved, this, &CMD5MFCListCtrl::RowCountChanged);
    connect(&m_shown, &QAbstractItemModel::layoutChanged, this, &CMD5MFCListCtrl::RowCountChanged);
}

void CMD5MFCListCtrl::OnHeaderClicked(int column)
{
    QHeaderView* header = horizontalHeader();
    if (column == m_sortColumn && m_sortOrder == Qt::DescendingOrder) {
        m_sortColumn = -1;
        header->setSortIndicator(-1, Qt::AscendingOrder);
    } else {
        m_sortColumn = column;
        m_sortOrder = header->sortIndicatorOrder();
    }
    m_shown.sort(m_sortColumn, m_sortOrder);
}

void CMD5MFCListCtrl::SetFilterText(const QString& text)
{
    m_shown.SetFilterText(text);
}

bool CMD5MFCListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        FitPathColumn();
    return QTableView::viewportEvent(event);
}

void CMD5MFCListCtrl::FitPathColumn()
{
    // The other columns keep their widths; the path never gets narrower than its own.
    int others = 0;
    for (int column = ChecksumTableModel::PathColumn + 1; column < ChecksumTableModel::ColumnCount; ++column)
        others += horizontalHeader()->sectionSize(column);
    horizontalHeader()->resizeSection(
        ChecksumTableModel::PathColumn,
        std::max(ChecksumTableModel::ColumnWidth(ChecksumTableModel::PathColumn), viewport()->width() - others));
}

void CMD5MFCListCtrl::ReloadRows(const ChecksumList& list)
{
    m_model.Reload(list);
    // The columns are a little wider than the list; without rows there is nothing to scroll to.
    setHorizontalScrollBarPolicy(GetItemCount() == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

int CMD5MFCListCtrl::GetItemCount() const
{
    return m_shown.rowCount();
}

int CMD5MFCListCtrl::GetRecordCount() const
{
    return m_model.rowCount();
}

QString CMD5MFCListCtrl::GetItemText(int row, int column) const
{
    return m_model.Text(RecordOf(row), column);
}

int CMD5MFCListCtrl::RecordOf(int row) const
{
    const QModelIndex shown = m_shown.index(row, 0);
    return shown.isValid() ? m_shown.mapToSource(shown).row() : -1;
}

std::vector<int> CMD5MFCListCtrl::SelectedRecords() const
{
    std::vector<int> records;
    const QModelIndexList rows = selectionModel()->selectedRows();
    records.reserve(static_cast<std::size_t>(rows.size()));
    for (const QModelIndex& row : rows)
        records.push_back(m_shown.mapToSource(row).row());
    std::sort(records.begin(), records.end());
    return records;
}

void CMD5MFCListCtrl::SetSelectionMark(int row)
{
    m_selectionMark = QPersistentModelIndex(m_shown.index(row, 0));
}

void CMD5MFCListCtrl::SetItemSelected(int row)
{
    const QModelIndex index = m_shown.index(row, 0);
    if (index.isValid())
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CMD5MFCListCtrl::SetCurrentRow(int row)
{
    const QModelIndex index = m_shown.index(row, 0);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void CMD5MFCListCtrl::EnsureVisible(int row)
{
    const QModelIndex index = m_shown.index(row, 0);
    if (!index.isValid())
        return;
    // Right after a reload the scroll range still has the old row count; it must be current before
    // the target position is set, or the position would be cut to the old range.
    updateGeometries();
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(index, QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(horizontal);
}

QStringList CMD5MFCListCtrl::DroppedFilePaths(const QMimeData& mimeData)
{
    QStringList paths;
    if (!mimeData.hasUrls())
        return paths;
    const QList<QUrl> urls = mimeData.urls();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString host = url.host();
        if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0) {
            paths.append(url.toLocalFile());
            continue;
        }
        // Qt decodes the path as UTF-8 and replaces what is not; the file's name is the bytes the
        // percent escapes stand for.
        const QByteArray escaped = url.path(QUrl::FullyEncoded).toLatin1();
        paths.append(DecodeFileName(QByteArray::fromPercentEncoding(escaped)));
    }
    return paths;
}

void CMD5MFCListCtrl::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void CMD5MFCListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    if (!index.isValid())
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Shift widens the selection from the mark, which therefore stays. A right-click with Shift or
    // Ctrl leaves the selection as it is, and the mark with it.
    const bool widens = modifiers & Qt::ShiftModifier;
    const bool ignored = event->button() != Qt::LeftButton && (modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
    if (!widens && !ignored)
        m_selectionMark = QPersistentModelIndex(index.siblingAtColumn(0));
}

void CMD5MFCListCtrl::keyPressEvent(QKeyEvent* event)
{
    // The owner's commands take their keys; Qt's own copy of the current cell never runs.
    for (const QKeySequence::StandardKey key : m_commandKeys) {
        if (event->matches(key)) {
            event->accept();
            emit CommandKeyPressed(key);
            return;
        }
    }
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        return;
    }
    const QPersistentModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (after.isValid() && after != before && !(event->modifiers() & Qt::ShiftModifier))
        m_selectionMark = QPersistentModelIndex(after.siblingAtColumn(0));
}

void CMD5MFCListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptAsCopy(*event);
}

void CMD5MFCListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptAsCopy(*event);
}

void CMD5MFCListCtrl::dropEvent(QDropEvent* event)
{
    if (!AcceptAsCopy(*event))
        return;
    // The files are read in the background, so the source is not kept waiting while they are hashed.
    emit FilesDropped(DroppedFilePaths(*event->mimeData()));
}
