#pragma once

#include <QStyledItemDelegate>

// Draws the path cell so that each escape of the shown name (DisplayFileName: a byte that is not
// UTF-8 as "\xFF", a character that would change how the name reads as "\u202E") stands apart from
// the name's own characters: in the palette's link colour, each marked by a line of its own below
// it, so that "\x83e\x83X" reads as two bytes and two letters. The text itself stays as it is.
class DisplayedByteDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
