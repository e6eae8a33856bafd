#include "ui/DisplayedByteDelegate.h"

#include "messages/DisplayName.h"
#include "ui/ChecksumTableModel.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int kNoEscape = -1;

// For each character of the shown text, which escape ("\xFF", "\u202E") it belongs to (its number
// among them), or kNoEscape. The shown text is the whole text or, cut in the middle, its start, "…" and
// its end.
std::vector<int> EscapeOfCharacters(const QString& text, const QString& shown, const QList<DisplayedEscape>& escapes)
{
    std::vector<int> inText(static_cast<std::size_t>(text.size()), kNoEscape);
    for (qsizetype number = 0; number < escapes.size(); ++number) {
        const DisplayedEscape& escape = escapes[number];
        std::fill_n(inText.begin() + escape.start, std::min(escape.length, text.size() - escape.start),
                    static_cast<int>(number));
    }
    if (shown == text)
        return inText;
    qsizetype head = 0;
    while (head < shown.size() && head < text.size() && shown[head] == text[head])
        ++head;
    const qsizetype tail = std::clamp<qsizetype>(shown.size() - head - 1, 0, text.size() - head);
    std::vector<int> inShown(inText.begin(), inText.begin() + head);
    inShown.push_back(kNoEscape);
    inShown.insert(inShown.end(), inText.end() - tail, inText.end());
    inShown.resize(static_cast<std::size_t>(shown.size()), kNoEscape);
    return inShown;
}

}  // namespace

void DisplayedByteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QList<DisplayedEscape> escapes = DisplayedEscapes(index.data(ChecksumTableModel::PathRole).toString());
    if (escapes.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The style draws the cell without its text (background, selection, icon, focus); the text
    // follows where the style would have put it, with the style's own margin.
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    textRect.adjust(margin, 0, -margin, 0);
    const QString text = cell.text;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const QString shown = cell.fontMetrics.elidedText(text, cell.textElideMode, textRect.width());
    const std::vector<int> escapeOf = EscapeOfCharacters(text, shown, escapes);
    const auto escapeAt = [&escapeOf](qsizetype i) { return escapeOf[static_cast<std::size_t>(i)]; };
    const bool selected = (cell.state & QStyle::State_Selected) != 0;
    const QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) == 0  ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) == 0 ? QPalette::Inactive
                                                                                  : QPalette::Normal;
    const QColor textColour = cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row the escapes keep the highlighted text's colour and are told by their marks.
    const QColor escapeColour = selected ? textColour : cell.palette.color(group, QPalette::Link);

    QTextCharFormat escapeFormat;
    escapeFormat.setForeground(escapeColour);
    QList<QTextLayout::FormatRange> runs;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (escapeAt(i) == kNoEscape)
            continue;
        if (runs.isEmpty() || runs.last().start + runs.last().length != i)
            runs.append({static_cast<int>(i), 0, escapeFormat});
        ++runs.last().length;
    }
    QTextLayout layout(shown, cell.font);
    layout.setFormats(runs);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    layout.endLayout();
    const QPointF origin(textRect.left(), textRect.top() + (textRect.height() - line.height()) / 2);

    painter->save();
    painter->setClipRect(textRect.adjusted(-margin, 0, margin, 0));
    painter->setPen(textColour);
    layout.draw(painter, origin);
    // A mark under each escape's characters (or what elision left of them), at the foot of the line
    // where no glyph reaches, so that where one "\xNN" or "\uNNNN" ends and the next, or the name's
    // own text, begins can be seen.
    painter->setPen(QPen(escapeColour, 1));
    painter->setRenderHint(QPainter::Antialiasing, false);
    const int foot = qRound(origin.y() + line.height()) - 1;
    qsizetype at = 0;
    while (at < shown.size()) {
        if (escapeAt(at) == kNoEscape) {
            ++at;
            continue;
        }
        qsizetype last = at;
        while (last < shown.size() && escapeAt(last) == escapeAt(at))
            ++last;
        // Two pixels are left free on the right, so that two escapes side by side show two marks.
        const int left = qRound(origin.x() + line.cursorToX(static_cast<int>(at)));
        const int right = qRound(origin.x() + line.cursorToX(static_cast<int>(last)));
        painter->drawLine(left + 1, foot, right - 2, foot);
        at = last;
    }
    painter->restore();
}
