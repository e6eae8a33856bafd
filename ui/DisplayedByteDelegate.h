#pragma once

#include <QStyledItemDelegate>

// Draws the path cell so that each byte shown as "\xFF" (a name that is not UTF-8) stands apart
// from the name's own characters: in the palette's link colour, each marked by a line of its own
// below it, so that "\x83e\x83X" reads as two bytes and two letters. The text itself stays as it is.
class DisplayedByteDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
