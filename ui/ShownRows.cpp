/*
 * A flat proxy that shows a filtered and sorted subset of a table model's rows. Arrange rebuilds
 * m_rows, which maps a shown row to its source row, and m_shownRowOf, which maps a source row to
 * its shown row (-1 when filtered out). It builds both from cached filter texts and per-column
 * sort keys. ForgetKeys drops those caches whenever source data may have changed. Source changes
 * become a full reset, while filter and sort changes go through ChangeLayout, so that selections
 * follow their rows.
 */
#include "ui/ShownRows.h"

#include <algorithm>
#include <numeric>

ShownRows::ShownRows(int filterColumn, int filterRole, int sortRole, QObject* parent)
    : QAbstractProxyModel(parent), m_filterColumn(filterColumn), m_filterRole(filterRole), m_sortRole(sortRole)
{
}

void ShownRows::setSourceModel(QAbstractItemModel* source)
{
    // The reset wraps the swap, so views never hold indexes into the old source.
    beginResetModel();
    if (sourceModel() != nullptr)
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source != nullptr) {
        // The model here is only ever reset as a whole; any other change of its rows is taken as one.
        const auto begin = [this] { beginResetModel(); };
        const auto end = [this] {
            ForgetKeys();
            Arrange();
            endResetModel();
        };
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        connect(source, &QAbstractItemModel::modelReset, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
        connect(source, &QAbstractItemModel::rowsInserted, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
        connect(source, &QAbstractItemModel::rowsRemoved, this, end);
        // An edited cell drops the caches and reports every cell as changed, but rows keep their
        // order and filtering until the next filter or sort.
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                    ForgetKeys();
                    if (!m_rows.empty())
                        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), roles);
                });
    }
    ForgetKeys();
    Arrange();
    endResetModel();
}

void ShownRows::SetFilterText(const QString& text)
{
    // The same text returns early, so no layout signals are sent for nothing.
    if (text == m_filter)
        return;
    m_filter = text;
    ChangeLayout();
}

void ShownRows::sort(int column, Qt::SortOrder order)
{
    // A column out of range, such as -1, turns sorting off in Arrange and leaves the filtered
    // source order.
    m_sortColumn = column;
    m_sortOrder = order;
    ChangeLayout();
}

QModelIndex ShownRows::index(int row, int column, const QModelIndex& parent) const
{
    // The model is flat: any valid parent has no children.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ShownRows::parent(const QModelIndex&) const
{
    return {};
}

int ShownRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ShownRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || sourceModel() == nullptr ? 0 : sourceModel()->columnCount();
}

QModelIndex ShownRows::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || sourceModel() == nullptr || proxyIndex.row() >= rowCount())
        return {};
    return sourceModel()->index(m_rows[static_cast<std::size_t>(proxyIndex.row())], proxyIndex.column());
}

QModelIndex ShownRows::mapFromSource(const QModelIndex& sourceIndex) const
{
    // A source row beyond the map, for example one not yet arranged, maps to nothing.
    if (!sourceIndex.isValid() || static_cast<std::size_t>(sourceIndex.row()) >= m_shownRowOf.size())
        return {};
    const int row = m_shownRowOf[static_cast<std::size_t>(sourceIndex.row())];
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

void ShownRows::Arrange()
{
    const int count = sourceModel() != nullptr ? sourceModel()->rowCount() : 0;
    m_rows.clear();
    m_rows.reserve(static_cast<std::size_t>(count));
    if (m_filter.isEmpty()) {
        // With no filter, every source row is shown in source order, for example 0, 1, 2 for three
        // rows.
        m_rows.resize(static_cast<std::size_t>(count));
        std::iota(m_rows.begin(), m_rows.end(), 0);
    } else {
        const std::vector<QString>& texts = FilterTexts();
        for (int row = 0; row < count; ++row) {
            if (texts[static_cast<std::size_t>(row)].contains(m_filter, Qt::CaseInsensitive))
                m_rows.push_back(row);
        }
    }
    if (m_sortColumn >= 0 && m_sortColumn < columnCount()) {
        const Keys& keys = KeysOf(m_sortColumn);
        const bool descending = m_sortOrder == Qt::DescendingOrder;
        // Builds a comparator over one key vector indexed by source row. With source keys 5, 3, 5,
        // ascending gives rows 1, 0, 2 and descending gives 0, 2, 1, because stable_sort keeps
        // equal keys in source order.
        const auto by = [descending](const auto& values) {
            return [&values, descending](int left, int right) {
                const auto& a = values[static_cast<std::size_t>(left)];
                const auto& b = values[static_cast<std::size_t>(right)];
                return descending ? b < a : a < b;
            };
        };
        if (!keys.numbers.empty())
            std::stable_sort(m_rows.begin(), m_rows.end(), by(keys.numbers));
        else
            std::stable_sort(m_rows.begin(), m_rows.end(), by(keys.texts));
    }
    // Every source row starts hidden at -1; each shown row then gets its position.
    m_shownRowOf.assign(static_cast<std::size_t>(count), -1);
    for (std::size_t shown = 0; shown < m_rows.size(); ++shown)
        m_shownRowOf[static_cast<std::size_t>(m_rows[shown])] = static_cast<int>(shown);
}

void ShownRows::ChangeLayout()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are mapped to the source before the rearrangement and back after it. One
    // whose row is now filtered out becomes invalid.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList sources;
    sources.reserve(before.size());
    for (const QModelIndex& index : before)
        sources.push_back(mapToSource(index));
    Arrange();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& source : sources)
        after.push_back(mapFromSource(source));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const ShownRows::Keys& ShownRows::KeysOf(int column)
{
    const auto found = m_keys.find(column);
    // Keys stay cached per column until ForgetKeys, so sorting by a column again does not read its
    // data again.
    if (found != m_keys.end())
        return found->second;
    Keys& keys = m_keys[column];
    const int count = sourceModel()->rowCount();
    // An empty source leaves both vectors empty, and Arrange then has no rows to sort.
    if (count == 0)
        return keys;
    // A column's keys are all numbers (times) or all texts.
    const QVariant first = sourceModel()->index(0, column).data(m_sortRole);
    // The first row decides the type: a string, or a value that cannot convert to qint64, makes
    // the whole column text.
    const bool numbers = first.typeId() != QMetaType::QString && first.canConvert<qint64>();
    for (int row = 0; row < count; ++row) {
        const QVariant key = sourceModel()->index(row, column).data(m_sortRole);
        if (numbers)
            keys.numbers.push_back(key.toLongLong());
        else
            keys.texts.push_back(key.toString());
    }
    return keys;
}

const std::vector<QString>& ShownRows::FilterTexts()
{
    // The texts are read once until ForgetKeys; Arrange calls this only when a filter is set.
    if (!m_filterTextsRead) {
        const int count = sourceModel()->rowCount();
        m_filterTexts.clear();
        m_filterTexts.reserve(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row)
            m_filterTexts.push_back(sourceModel()->index(row, m_filterColumn).data(m_filterRole).toString());
        m_filterTextsRead = true;
    }
    return m_filterTexts;
}

void ShownRows::ForgetKeys()
{
    // The sort keys and the filter texts are dropped together, since both come from the same
    // source data.
    m_keys.clear();
    m_filterTexts.clear();
    m_filterTextsRead = false;
}
