#include "ui/VerificationResultDlg.h"

#include "ui/CQuilletApp.h"
#include "platform/FileSystemPath.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cstddef>

namespace {

// A name on one line of the list: line breaks in it show as \n and \r, bytes that are not UTF-8 as
// \xFF.
QString OneLine(const QString& text)
{
    QString shown = DisplayFileName(text);
    shown.replace(u'\n', QStringLiteral("\\n"));
    shown.replace(u'\r', QStringLiteral("\\r"));
    return shown;
}

QString ProblemLine(const Md5SumProblem& problem)
{
    const QString line = QString::number(problem.entry.lineNumber);
    const QString name = OneLine(problem.entry.path);
    switch (problem.result.verdict) {
    case Md5SumVerdict::Match:
        break;
    case Md5SumVerdict::Mismatch:
        return QStringLiteral("%1 行目  不一致  %2  (チェックサムファイル: %3, 実際: %4)")
            .arg(line, name, problem.entry.expected, problem.result.actual);
    case Md5SumVerdict::Missing:
        return QStringLiteral("%1 行目  見つからない  %2").arg(line, name);
    case Md5SumVerdict::Unreadable:
        if (problem.result.error)
            return QStringLiteral("%1 行目  読み取れない  %2  (%3)")
                .arg(line, name, OneLine(CQuilletApp::FileErrorText(*problem.result.error)));
        return QStringLiteral("%1 行目  読み取れない  %2").arg(line, name);
    }
    return {};
}

QString MalformedLine(const Md5SumMalformedLine& malformed)
{
    constexpr qsizetype kShown = 120;
    QString text = OneLine(malformed.text);
    if (text.size() > kShown)
        text = text.left(kShown) + QStringLiteral("…");
    return QStringLiteral("%1 行目  形式が正しくない行  %2").arg(QString::number(malformed.lineNumber), text);
}

QStringList ProblemLines(const Md5SumReport& report)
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

QLabel* CountLabel(int count, const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(QString::number(count), parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

}  // namespace

VerificationResultDlg::VerificationResultDlg(const Md5SumReport& report, const QString& checksumFilePath,
                                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("verificationResult"));
    setWindowTitle(QStringLiteral("チェックサムファイルの検証結果"));

    auto* file = new QLabel(QStringLiteral("チェックサムファイル: %1").arg(OneLine(checksumFilePath)), this);
    file->setObjectName(QStringLiteral("checksumFileLabel"));
    file->setTextFormat(Qt::PlainText);
    file->setWordWrap(true);

    auto* counts = new QFormLayout;
    counts->addRow(QStringLiteral("一致"), CountLabel(report.matched, "matchedCount", this));
    counts->addRow(QStringLiteral("不一致"), CountLabel(report.mismatched, "mismatchedCount", this));
    counts->addRow(QStringLiteral("見つからない"), CountLabel(report.missing, "missingCount", this));
    counts->addRow(QStringLiteral("読み取れない"), CountLabel(report.unreadable, "unreadableCount", this));
    counts->addRow(QStringLiteral("形式が正しくない行"),
                   CountLabel(static_cast<int>(report.malformed.size()), "malformedCount", this));

    auto* problems = new QPlainTextEdit(this);
    problems->setObjectName(QStringLiteral("problemList"));
    problems->setReadOnly(true);
    problems->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QStringList lines = ProblemLines(report);
    problems->setPlainText(lines.isEmpty() ? QStringLiteral("すべてのファイルが一致しました。") : lines.join(u'\n'));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addLayout(counts);
    layout->addWidget(problems, 1);
    layout->addWidget(buttons);
    resize(720, 420);
}
