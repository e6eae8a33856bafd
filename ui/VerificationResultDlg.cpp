#include "ui/VerificationResultDlg.h"

#include "messages/MessageTexts.h"
#include "ui/CQuilletApp.h"
#include "platform/FileSystemPath.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>

namespace {

// Characters shown of a name or a line from the checksum file: a line of the list stays readable,
// and a name of any length costs the text layout no more than this.
constexpr qsizetype kShown = 120;

// Room left for the window system's frame around the dialog, which is not known before it shows.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

// A text on one line of the list: line breaks in it show as \n and \r, bytes that are not UTF-8
// as \xFF.
QString OneLine(QStringView text)
{
    QString shown = DisplayFileName(text);
    shown.replace(u'\n', QStringLiteral("\\n"));
    shown.replace(u'\r', QStringLiteral("\\r"));
    return shown;
}

// A name or a line on one line of the list, cut to kShown characters, with "…" when there were
// more (or when longer says the text given was cut already).
QString Shown(QStringView text, bool longer = false)
{
    // No character shows as fewer than one, so kShown + 1 of them tell whether the text is cut.
    const QStringView head = text.first(std::min(text.size(), kShown + 1));
    QString shown = OneLine(head);
    if (shown.size() > kShown || head.size() < text.size() || longer) {
        qsizetype kept = std::min(shown.size(), kShown);
        if (kept > 0 && shown[kept - 1].isHighSurrogate())
            --kept;
        shown = shown.first(kept) + QStringLiteral("…");
    }
    return shown;
}

// The entry's name, decoded only as far as it is shown: a UTF-8 character takes at most 4 bytes.
QString ShownName(const ChecksumFileEntry& entry)
{
    const qsizetype bytes = std::min(entry.name.size(), 4 * (kShown + 1));
    return Shown(DecodeFileName(QByteArrayView(entry.name).first(bytes)), bytes < entry.name.size());
}

QString ErrorText(const CFileException& error)
{
    CFileException shown = error;
    // A name as shown reads the same through the message's own display.
    shown.m_strFileName = Shown(error.m_strFileName);
    return OneLine(FileErrorText(shown));
}

QString ProblemLine(const ChecksumFileProblem& problem)
{
    const QString line = QString::number(problem.entry.lineNumber);
    const QString name = ShownName(problem.entry);
    switch (problem.result.verdict) {
    case ChecksumVerdict::Match:
        break;
    case ChecksumVerdict::Mismatch:
        return QStringLiteral("%1 行目  不一致  %2  (%3, チェックサムファイル: %4, 実際: %5)")
            .arg(line, name, DigestName(problem.entry.digest), QString::fromLatin1(problem.entry.expected),
                 problem.result.actual);
    case ChecksumVerdict::Missing:
        return QStringLiteral("%1 行目  見つからない  %2").arg(line, name);
    case ChecksumVerdict::Unreadable:
        if (problem.result.error)
            return QStringLiteral("%1 行目  読み取れない  %2  (%3)").arg(line, name, ErrorText(*problem.result.error));
        return QStringLiteral("%1 行目  読み取れない  %2").arg(line, name);
    }
    return {};
}

QString MalformedLine(const ChecksumFileMalformedLine& malformed)
{
    const QString what = malformed.fault == LineFault::AmbiguousDigest
                             ? QStringLiteral("SHA-512 か BLAKE2b-512 か決められない行")
                             : QStringLiteral("形式が正しくない行");
    return QStringLiteral("%1 行目  %2  %3")
        .arg(QString::number(malformed.lineNumber), what, Shown(malformed.Text(), malformed.cut));
}

QStringList ProblemLines(const ChecksumFileReport& report)
{
    // The problems and the malformed lines, merged by line number.
    QStringList lines;
    std::size_t p = 0;
    std::size_t m = 0;
    while (p < report.problems.size() || m < report.malformed.size()) {
        const bool takeProblem = m == report.malformed.size() ||
            (p < report.problems.size() && report.problems[p].entry.lineNumber < report.malformed[m].lineNumber);
        if (takeProblem)
            lines.append(ProblemLine(report.problems[p++]));
        else
            lines.append(MalformedLine(report.malformed[m++]));
    }
    return lines;
}

// One count of the result: its name tied to its number, so that a screen reader on the number
// reads both ("一致 12").
void AddCount(QFormLayout& counts, const QString& name, int count, const char* objectName)
{
    QWidget* const parent = counts.parentWidget();
    auto* number = new QLabel(QString::number(count), parent);
    number->setObjectName(QString::fromLatin1(objectName));
    number->setAccessibleName(QStringLiteral("%1 %2").arg(name, number->text()));
    auto* label = new QLabel(name, parent);
    label->setBuddy(number);
    counts.addRow(label, number);
}

QString DigestNames(const std::vector<DigestKind>& digests)
{
    QStringList names;
    for (const DigestKind digest : digests)
        names << DigestName(digest);
    return names.join(QStringLiteral(", "));
}

}  // namespace

int VerificationResultDlg::NotMatched(const ChecksumFileReport& report)
{
    return report.mismatched + report.missing + report.unreadable + static_cast<int>(report.malformed.size());
}

QString VerificationResultDlg::VerdictText(const ChecksumFileReport& report)
{
    const int notMatched = NotMatched(report);
    return notMatched == 0 ? QStringLiteral("すべて一致しました") : QStringLiteral("%1 件が一致しません").arg(notMatched);
}

VerificationResultDlg::VerificationResultDlg(const ChecksumFileReport& report, const QString& checksumFilePath,
                                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("verificationResult"));
    setWindowTitle(QStringLiteral("チェックサムファイルの検証結果"));

    auto* layout = new QVBoxLayout(this);

    // The answer the user came for comes first, in a size read at a glance.
    auto* verdict = new QLabel(VerdictText(report), this);
    verdict->setObjectName(QStringLiteral("verdictLabel"));
    verdict->setTextFormat(Qt::PlainText);
    QFont verdictFont = verdict->font();
    verdictFont.setPointSizeF(verdictFont.pointSizeF() * 1.6);
    verdictFont.setBold(true);
    verdict->setFont(verdictFont);
    layout->addWidget(verdict);

    auto* file = new QLabel(QStringLiteral("チェックサムファイル: %1").arg(OneLine(checksumFilePath)), this);
    file->setObjectName(QStringLiteral("checksumFileLabel"));
    file->setTextFormat(Qt::PlainText);
    file->setWordWrap(true);
    layout->addWidget(file);

    auto* digests = new QLabel(QStringLiteral("チェックサムの種類: %1").arg(DigestNames(report.digests)), this);
    digests->setObjectName(QStringLiteral("digestLabel"));
    digests->setTextFormat(Qt::PlainText);
    layout->addWidget(digests);

    auto* counts = new QFormLayout;
    layout->addLayout(counts);
    AddCount(*counts, QStringLiteral("一致"), report.matched, "matchedCount");
    AddCount(*counts, QStringLiteral("不一致"), report.mismatched, "mismatchedCount");
    AddCount(*counts, QStringLiteral("見つからない"), report.missing, "missingCount");
    AddCount(*counts, QStringLiteral("読み取れない"), report.unreadable, "unreadableCount");
    AddCount(*counts, QStringLiteral("形式が正しくない行"), static_cast<int>(report.malformed.size()), "malformedCount");

    // Checksums are compared digit by digit: every digit keeps its column.
    auto* problems = new QPlainTextEdit(this);
    problems->setObjectName(QStringLiteral("problemList"));
    problems->setAccessibleName(QStringLiteral("一致しなかった行"));
    problems->setReadOnly(true);
    problems->setLineWrapMode(QPlainTextEdit::NoWrap);
    problems->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QStringList lines = ProblemLines(report);
    problems->setPlainText(lines.join(u'\n'));
    problems->setVisible(!lines.isEmpty());
    layout->addWidget(problems, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    resize(FittingSize(*problems, lines));
}

QSize VerificationResultDlg::FittingSize(const QPlainTextEdit& problems, const QStringList& lines) const
{
    // Wide enough for the longest line without a horizontal scroll bar, tall enough for the lines
    // below one another, but never beyond the screen (which then scrolls instead).
    // The first lines stand for the rest: a file of half a million lines is not laid out twice.
    constexpr qsizetype kMeasured = 1000;
    const QFontMetrics metrics(problems.font());
    int textWidth = 0;
    for (const QString& line : lines.mid(0, kMeasured))
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int frame = 2 * problems.frameWidth() + 2 * static_cast<int>(problems.document()->documentMargin()) +
                      problems.verticalScrollBar()->sizeHint().width();
    // Room for 5 to 20 lines, so that a few lines leave no empty page below them.
    constexpr int kFewestLines = 5;
    constexpr int kMostLines = 20;
    const int shownLines = std::clamp(static_cast<int>(lines.size()), kFewestLines, kMostLines);
    const int listHeight = shownLines * metrics.lineSpacing() + frame;
    const QSize hint = sizeHint();
    const int otherHeight = problems.isVisibleTo(this) ? hint.height() - problems.sizeHint().height() : hint.height();
    const QMargins margins = layout()->contentsMargins();
    const QSize wanted(std::max({hint.width(), 480, textWidth + frame + margins.left() + margins.right()}),
                       otherHeight + (lines.isEmpty() ? 0 : listHeight));
    const QScreen* shown = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    if (shown == nullptr)
        return wanted;
    const QRect available = shown->availableGeometry().marginsRemoved(kFrameAllowance);
    return wanted.boundedTo(available.size());
}
