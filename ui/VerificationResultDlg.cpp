#include "ui/VerificationResultDlg.h"

#include "messages/DisplayName.h"
#include "messages/ProblemListing.h"
#include "messages/VerificationReportText.h"
#include "ui/ChecksumFileDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Room left for the window system's frame around the dialog, which is not known before it shows.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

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

}  // namespace

QString VerificationResultDlg::VerdictText(const ChecksumFileReport& report)
{
    const int notMatched = report.NotMatched();
    return notMatched == 0 ? QStringLiteral("すべて一致しました")
                           : QStringLiteral("%1 件が一致しません").arg(notMatched);
}

VerificationResultDlg::VerificationResultDlg(const ChecksumFileReport& report, std::shared_ptr<ProblemListing> listing,
                                             const QString& checksumFilePath, QWidget* parent)
    : QDialog(parent), m_listing(std::move(listing))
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

    auto* file = new QLabel(QStringLiteral("チェックサムファイル: %1").arg(IsolatedFileName(checksumFilePath)), this);
    file->setObjectName(QStringLiteral("checksumFileLabel"));
    file->setTextFormat(Qt::PlainText);
    file->setWordWrap(true);
    layout->addWidget(file);

    auto* digests = new QLabel(QStringLiteral("チェックサムの種類: %1").arg(DigestNamesText(report.digests)), this);
    digests->setObjectName(QStringLiteral("digestLabel"));
    digests->setTextFormat(Qt::PlainText);
    layout->addWidget(digests);

    auto* counts = new QFormLayout;
    layout->addLayout(counts);
    AddCount(*counts, QStringLiteral("一致"), report.matched, "matchedCount");
    AddCount(*counts, QStringLiteral("不一致"), report.mismatched, "mismatchedCount");
    AddCount(*counts, QStringLiteral("見つからない"), report.missing, "missingCount");
    AddCount(*counts, QStringLiteral("読み取れない"), report.unreadable, "unreadableCount");
    AddCount(*counts, QStringLiteral("形式が正しくない行"), report.malformedLines.count + report.ambiguousLines.count,
             "malformedCount");

    // Checksums are compared digit by digit: every digit keeps its column.
    auto* problems = new QPlainTextEdit(this);
    problems->setObjectName(QStringLiteral("problemList"));
    problems->setAccessibleName(QStringLiteral("一致しなかった行"));
    problems->setReadOnly(true);
    problems->setLineWrapMode(QPlainTextEdit::NoWrap);
    problems->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QStringList& lines = m_listing->Shown();
    // Ten thousand lines set at once would hold the window's thread for tens of milliseconds: the
    // first piece now, each other one on a turn of its own.
    const QStringList& pieces = m_listing->ShownPieces();
    problems->setPlainText(pieces.value(0));
    connect(&m_filling, &QTimer::timeout, this, [this, problems] {
        const QStringList& all = m_listing->ShownPieces();
        if (m_nextPiece < all.size())
            problems->appendPlainText(all[m_nextPiece++]);
        if (m_nextPiece >= all.size())
            m_filling.stop();
    });
    if (pieces.size() > 1)
        m_filling.start(0);
    problems->setVisible(!lines.isEmpty());
    layout->addWidget(problems, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* save = buttons->addButton(QStringLiteral("一覧を保存(&L)..."), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveListButton"));
    save->setAutoDefault(false);
    save->setVisible(m_listing->Count() > 0);
    connect(save, &QPushButton::clicked, this, &VerificationResultDlg::OnSaveList);
    layout->addWidget(buttons);

    resize(FittingSize(*problems, lines));
}

void VerificationResultDlg::OnSaveList()
{
    if (m_save.IsRunning())
        return;
    const std::optional<QString> path = ChecksumFileDialog::GetListSaveFileName(this);
    if (!path)
        return;
    m_save.Start(
        QStringLiteral("保存中"), [listing = m_listing, path = *path](WorkProgress&) { listing->SaveAs(path); }, [] {});
}

QSize VerificationResultDlg::FittingSize(const QPlainTextEdit& problems, const QStringList& lines) const
{
    // Wide enough for the longest line without a horizontal scroll bar, tall enough for the lines
    // below one another, but never beyond the screen (which then scrolls instead).
    // The longest of the first lines stand for the rest: laying out every line to measure it would
    // hold the window's thread as long as showing them all at once.
    constexpr qsizetype kLooked = 1000;
    constexpr qsizetype kMeasured = 20;
    QStringList longest = lines.mid(0, kLooked);
    const auto longer = [](const QString& a, const QString& b) { return a.size() > b.size(); };
    std::partial_sort(longest.begin(), longest.begin() + std::min(kMeasured, longest.size()), longest.end(), longer);
    const QFontMetrics metrics(problems.font());
    int textWidth = 0;
    for (const QString& line : longest.mid(0, kMeasured))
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
