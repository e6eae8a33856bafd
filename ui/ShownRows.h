#pragma once

#include <QAbstractProxyModel>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

// The rows a list shows of its model's rows: those whose filter text holds the filter, in the
// model's own order or sorted by one column. Each column's sort keys and the filter texts are read
// from the model once after it was reset, not at every comparison or keystroke, so that a sort or
// a filter of 100,000 rows takes a few tens of milliseconds. Both are one layout change: the
// selection and the current row follow their rows, or leave with them.
class ShownRows : public QAbstractProxyModel {
    Q_OBJECT
public:
    // The filter looks at filterRole of filterColumn; the sort at sortRole, a text or an integer.
    ShownRows(int filterColumn, int filterRole, int sortRole, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    // Shows the rows whose filter text contains text, whatever its letter case; all for an empty one.
    void SetFilterText(const QString& text);
    // column -1: the model's own order. Rows of equal keys keep the model's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    [[nodiscard]] QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    struct Keys {
        std::vector<QString> texts;
        std::vector<qint64> numbers;
    };

    // The rows shown, in their order, from the filter and the sort; no signal.
    void Arrange();
    // Runs arrange as one layout change of the rows shown.
    void ChangeLayout();
    const Keys& KeysOf(int column);
    const std::vector<QString>& FilterTexts();
    void ForgetKeys();

    int m_filterColumn;
    int m_filterRole;
    int m_sortRole;
    QString m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Shown row -> model row, and model row -> shown row (-1 when filtered out).
    std::vector<int> m_rows;
    std::vector<int> m_shownRowOf;
    std::map<int, Keys> m_keys;
    std::vector<QString> m_filterTexts;
    bool m_filterTextsRead = false;
};
