#pragma once

#include "ui/ChecksumTableModel.h"
#include "ui/ShownRows.h"

#include <QKeySequence>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTableView>

#include <utility>
#include <vector>

class ChecksumList;
class QMimeData;

// The pane's list, under the name of the class library's list control it stands for: a table view
// (QTableView over ChecksumTableModel) of the checksum records with grid lines, whole-row and multiple
// selection, and a selection mark; files dropped on it go to its owner to be added. The rows shown
// may be sorted (a header click: ascending, descending, then the list's own order again) and
// filtered by path; rows are the rows shown, and RecordOf names the record behind one. The path
// column takes the width the other columns leave.
class CMD5MFCListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CMD5MFCListCtrl(QWidget* parent = nullptr);

    // Rows from the list's records; no row is selected or current afterwards, and there is no
    // selection mark.
    void ReloadRows(const ChecksumList& list);

    // The rows shown, and the records in all, shown or not.
    [[nodiscard]] int GetItemCount() const;
    [[nodiscard]] int GetRecordCount() const;
    [[nodiscard]] QString GetItemText(int row, int column) const;
    // The index in the list of the record the row shows; -1 outside the rows.
    [[nodiscard]] int RecordOf(int row) const;
    // The records of the selected rows, in list order.
    [[nodiscard]] std::vector<int> SelectedRecords() const;

    // Shows only the rows whose path contains the text, whatever its letter case; an empty text
    // shows every row.
    void SetFilterText(const QString& text);
    // The keys that the owner's commands answer (CommandKeyPressed) while the list has the focus.
    void SetCommandKeys(std::vector<QKeySequence::StandardKey> keys) { m_commandKeys = std::move(keys); }

    // The row at which the user's latest selection began (a click, a Ctrl+click or a keyboard
    // move; Shift extends from it and keeps it), -1 for none. It stays on a row that Ctrl+click
    // has deselected.
    [[nodiscard]] int GetSelectionMark() const { return m_selectionMark.isValid() ? m_selectionMark.row() : -1; }
    void SetSelectionMark(int row);
    // Adds the row to the selection, leaving the others as they are.
    void SetItemSelected(int row);
    // Makes the row the one that keyboard moves start from, without selecting anything.
    void SetCurrentRow(int row);
    // Scrolls vertically until the row is wholly visible; the horizontal position stays.
    void EnsureVisible(int row);

    // The local files among the data's addresses, in the order given.
    [[nodiscard]] static QStringList DroppedFilePaths(const QMimeData& mimeData);

signals:
    // Local files were dropped on the list, in the order the source gave them; the owner adds them.
    void FilesDropped(const QStringList& paths);
    // One of the command keys was pressed in the list.
    void CommandKeyPressed(QKeySequence::StandardKey key);
    // The rows shown changed in number.
    void RowCountChanged();

protected:
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Ascending, descending, then unsorted again on the third click of the same column.
    void OnHeaderClicked(int column);
    void FitPathColumn();

    ChecksumTableModel m_model;
    ShownRows m_shown{ChecksumTableModel::PathColumn, ChecksumTableModel::PathRole, ChecksumTableModel::SortRole};
    // Follows its row through sorting; gone with the row when the row is filtered out or reloaded.
    QPersistentModelIndex m_selectionMark;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<QKeySequence::StandardKey> m_commandKeys;
};
