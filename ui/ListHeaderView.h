#pragma once

#include <QHeaderView>

class QStyleOptionHeader;

// The list's column header. Its sort mark shows ascending as the upward triangle and descending as
// the downward one, as report lists do. Qt's own header hands ascending to the style as SortDown,
// which the styles paint pointing down.
class ListHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit ListHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
