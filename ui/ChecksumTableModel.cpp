#include "ui/ChecksumTableModel.h"

#include "messages/DisplayName.h"
#include "messages/RecordStateText.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "store/FormatItemTime.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <QStyle>

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

struct ColumnDefinition {
    const char16_t* title;
    int width;
};

constexpr std::array<ColumnDefinition, ChecksumTableModel::ColumnCount> kColumns = {{
    {u"ファイル", 350},
    {u"更新日時", 100},
    {u"checkSum(MD5)", 220},
    {u"計算日時", 100},
}};

// Plain text as rich text that shows exactly that text: a tooltip takes a text that looks like
// markup for markup, and a name like "<img src=...>" must neither draw nor load anything.
QString RichTextOf(const QString& plain)
{
    return plain.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

// The name as the list shows it, each escape underlined as the cell marks it.
QString MarkedNameHtml(const QString& name)
{
    const QString shown = DisplayFileName(name);
    QString html;
    qsizetype at = 0;
    for (const DisplayedEscape& escape : DisplayedEscapes(name)) {
        html += shown.sliced(at, escape.start - at).toHtmlEscaped();
        html += QStringLiteral("<u>%1</u>").arg(shown.sliced(escape.start, escape.length).toHtmlEscaped());
        at = escape.start + escape.length;
    }
    return html + shown.sliced(at).toHtmlEscaped();
}

// The mark of a row whose state the user should see: none for a file found unchanged (or not read).
QVariant StateIcon(RecordState state)
{
    const auto icon = [](QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); };
    switch (state) {
    case RecordState::ChangedWithoutWrite:
        return icon(QStyle::SP_MessageBoxCritical);
    case RecordState::Changed:
        return icon(QStyle::SP_MessageBoxWarning);
    case RecordState::NotFound:
        return icon(QStyle::SP_MessageBoxQuestion);
    case RecordState::New:
        return icon(QStyle::SP_MessageBoxInformation);
    case RecordState::NotRead:
    case RecordState::Unchanged:
        break;
    }
    return {};
}

// A file that is not found has no values of this run: its row shows those seen last, greyed.
QString SeenBeforeText(const ChecksumItem& item, int column)
{
    const SeenChecksum* const before = item.GetSeenBefore();
    if (before == nullptr)
        return {};
    switch (column) {
    case ChecksumTableModel::ModifiedColumn:
        return FormatItemTime(before->m_modifiedTime);
    case ChecksumTableModel::ChecksumColumn:
        return TextOfDigest(before->m_digest);
    case ChecksumTableModel::CalculatedColumn:
        return FormatItemTime(before->m_calculatedTime);
    default:
        return {};
    }
}

}  // namespace

ChecksumTableModel::ChecksumTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ChecksumTableModel::Reload(const ChecksumList& list)
{
    beginResetModel();
    m_rows = list.Snapshot();
    endResetModel();
}

const ChecksumItem* ChecksumTableModel::ItemAt(int row) const
{
    if (!m_rows || row < 0 || row >= static_cast<int>(m_rows->size()))
        return nullptr;
    return &(*m_rows)[static_cast<std::size_t>(row)];
}

QString ChecksumTableModel::Text(int row, int column) const
{
    const ChecksumItem* const found = ItemAt(row);
    if (found == nullptr)
        return {};
    const ChecksumItem& item = *found;
    if (column != PathColumn && item.GetState() == RecordState::NotFound)
        return SeenBeforeText(item, column);
    // A record kept with its path alone (its file could not be read) has no times to show.
    const bool computed = !item.GetChecksumText().isEmpty();
    switch (column) {
    case PathColumn:
        return item.GetPath();
    case ModifiedColumn:
        return computed ? FormatItemTime(item.GetModifiedTime()) : QString();
    case ChecksumColumn:
        return item.GetChecksumText();
    case CalculatedColumn:
        return computed ? FormatItemTime(item.GetCalculatedTime()) : QString();
    default:
        return {};
    }
}

QString ChecksumTableModel::ColumnTitle(int column)
{
    if (column < 0 || column >= ColumnCount)
        return {};
    return QString::fromUtf16(kColumns[static_cast<std::size_t>(column)].title);
}

int ChecksumTableModel::ColumnWidth(int column)
{
    if (column < 0 || column >= ColumnCount)
        return 0;
    return kColumns[static_cast<std::size_t>(column)].width;
}

int ChecksumTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : static_cast<int>(m_rows->size());
}

int ChecksumTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChecksumTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChecksumItem* const item = ItemAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        break;
    case PathRole:
        return index.column() == PathColumn ? QVariant(Text(index.row(), index.column())) : QVariant();
    case SortRole:
        if (index.column() == ModifiedColumn)
            return QVariant::fromValue(item->GetModifiedTime().GetTime());
        if (index.column() == CalculatedColumn)
            return QVariant::fromValue(item->GetCalculatedTime().GetTime());
        return Text(index.row(), index.column());
    case Qt::DecorationRole:
        // What the last comparison found shows until the next one.
        if (item == nullptr || index.column() != PathColumn)
            return {};
        return StateIcon(item->GetState());
    case Qt::ForegroundRole:
        if (item == nullptr || index.column() == PathColumn || item->GetState() != RecordState::NotFound)
            return {};
        return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    case Qt::ToolTipRole: {
        // The path's cell tells the whole path; every cell tells the row's state. Always rich text,
        // with every outside text escaped: never markup of a name's making.
        QStringList tip;
        if (index.column() == PathColumn)
            tip << PathToolTip(Text(index.row(), index.column()));
        if (item != nullptr)
            tip << RichTextOf(RecordStateToolTip(*item));
        if (tip.isEmpty())
            return {};
        return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(tip.join(QStringLiteral("<br><br>")));
    }
    default:
        return {};
    }
    const QString text = Text(index.row(), index.column());
    // Bytes of a name that are not UTF-8 show as "\xFF", never as a character naming another file,
    // and characters that would reorder, hide or break the name as "\u202E".
    return index.column() == PathColumn ? DisplayFileName(text) : text;
}

QString ChecksumTableModel::PathToolTip(const QString& path)
{
    const QList<DisplayedEscape> escapes = DisplayedEscapes(path);
    if (escapes.isEmpty())
        return MarkedNameHtml(path);
    // A byte's escape is "\xNN"; a character's never starts so.
    const QString shown = DisplayFileName(path);
    const auto isByte = [&shown](const DisplayedEscape& escape) { return shown[escape.start + 1] == u'x'; };
    QString note;
    if (std::any_of(escapes.begin(), escapes.end(), isByte))
        note += QStringLiteral(
            "\n\nこの名前には UTF-8 として読めないバイトがあり、\\xNN (NN はバイトの 16 進数) で表しています。");
    if (!std::all_of(escapes.begin(), escapes.end(), isByte))
        note += QStringLiteral("\n\nこの名前には表示の向きを変える文字、見えない文字、改行や制御文字があり、"
                               "\\uNNNN (NNNN は文字の番号) などで表しています。");
    // The name's own bytes, which is what a file manager or a shell may show instead.
    const QByteArray bytes = EncodeFileName(path.mid(path.lastIndexOf(u'/') + 1));
    note += QStringLiteral("\n名前のバイト: %1").arg(QString::fromLatin1(bytes.toHex(' ')));
    return MarkedNameHtml(path) + RichTextOf(note);
}

QVariant ChecksumTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ColumnTitle(section);
    case Qt::InitialSortOrderRole:
        // A column that shows no sort mark yet is marked ascending on its first click.
        return QVariant::fromValue(Qt::AscendingOrder);
    default:
        return {};
    }
}

Qt::ItemFlags ChecksumTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Neither editable nor draggable: rows only show the records.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
