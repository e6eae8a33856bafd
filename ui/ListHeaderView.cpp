/*
 * Lets the base header fill the option, then replaces the sort mark on the one section that shows
 * it.
 */
#include "ui/ListHeaderView.h"

#include <QStyleOptionHeader>

ListHeaderView::ListHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void ListHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Other sections, or a hidden indicator, keep what the base class set.
    if (!isSortIndicatorShown() || logicalIndex != sortIndicatorSection())
        return;
    option->sortIndicator =
        sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
}
