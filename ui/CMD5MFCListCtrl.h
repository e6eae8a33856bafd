#pragma once

#include "ui/ChecksumTableModel.h"

#include <QStringList>
#include <QTableView>

class ChecksumList;
class QMimeData;

// The pane's list, under the name of the class library's list control it stands for: a table view
// (QTableView over ChecksumTableModel) of the checksum records with grid lines, whole-row and
// multiple selection, and a selection mark; files dropped on it go to its owner to be added. A click
// on a column header only moves the header's sort mark: the rows keep the list's order, on which the
// pane's commands rely.
class CMD5MFCListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CMD5MFCListCtrl(QWidget* parent = nullptr);

    // Rows from the list's records; no row is selected or current afterwards, and there is no
    // selection mark.
    void ReloadRows(const ChecksumList& list);

    [[nodiscard]] int GetItemCount() const;
    [[nodiscard]] QString GetItemText(int row, int column) const;

    // The row at which the user's latest selection began (a click, a Ctrl+click or a keyboard
    // move; Shift extends from it and keeps it), -1 for none. It stays on a row that Ctrl+click
    // has deselected.
    [[nodiscard]] int GetSelectionMark() const { return m_selectionMark; }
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

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ChecksumTableModel m_model;
    int m_selectionMark = -1;
};
