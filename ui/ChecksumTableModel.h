#pragma once

#include "store/ChecksumItem.h"

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <vector>

class ChecksumList;

// The list control's rows: the records of the checksum list as they stood at the last reload.
// Row i shows record i. The rows are a snapshot of the list, so that between a change of the list
// and the rebuild that follows it the rows still say what the user saw (the rebuild looks up the
// current row's old path among them); the times are formatted only for the rows that are drawn. What
// the last comparison of a row's file found (ChecksumItem::GetState) is marked with an icon in its
// first cell and told in its tooltip; a row whose file is not found shows the values seen last, greyed.
class ChecksumTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PathColumn, ModifiedColumn, ChecksumColumn, CalculatedColumn, ColumnCount };
    // The path cell's path as the list holds it, bytes that are not UTF-8 included, where the
    // display role has their "\xFF".
    static constexpr int PathRole = Qt::UserRole;
    // What a click on the column's header sorts by: the times as times, not as their text.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit ChecksumTableModel(QObject* parent = nullptr);

    // Replaces every row with the list's records, as one model reset.
    void Reload(const ChecksumList& list);

    // The cell's text, as shown; an empty text outside the rows.
    [[nodiscard]] QString Text(int row, int column) const;

    // The path cell's tooltip, as rich text in which every character of the path is escaped: the
    // whole path as the cell shows it, its escapes underlined; for a name with escapes, also what
    // they stand for and the bytes of its last part.
    [[nodiscard]] static QString PathToolTip(const QString& path);

    // The column's title and its width in pixels, set once and never fitted to the contents.
    [[nodiscard]] static QString ColumnTitle(int column);
    [[nodiscard]] static int ColumnWidth(int column);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The row's record, or none outside the rows.
    [[nodiscard]] const ChecksumItem* ItemAt(int row) const;

    std::shared_ptr<const std::vector<ChecksumItem>> m_rows;
};
