#include "messages/VerificationReportText.h"

#include "messages/DisplayName.h"
#include "messages/MessageTexts.h"
#include "platform/FileSystemPath.h"

#include <algorithm>
#include <cstddef>

namespace {

// Characters shown of a name or a line from the checksum file: a line of the list stays readable,
// and a name of any length costs the text layout no more than this.
constexpr qsizetype kShown = 120;

// A name or a line on one line of the list, cut to kShown characters, with "…" when there were
// more (or when longer says the text given was cut already).
QString Shown(QStringView text, bool longer = false)
{
    // No character shows as fewer than one, so kShown + 1 of them tell whether the text is cut.
    const QStringView head = text.first(std::min(text.size(), kShown + 1));
    QString shown = DisplayFileName(head);
    if (shown.size() > kShown || head.size() < text.size() || longer) {
        qsizetype kept = std::min(shown.size(), kShown);
        if (kept > 0 && shown[kept - 1].isHighSurrogate())
            --kept;
        // Never within an escape: a cut "\u20" would read as the name's own text.
        for (const DisplayedEscape& escape : DisplayedEscapes(head)) {
            if (escape.start < kept && kept < escape.start + escape.length)
                kept = escape.start;
        }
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
    return FileErrorText(shown);
}

}  // namespace

QString ProblemLineText(const ChecksumFileProblem& problem)
{
    const QString line = QString::number(problem.entry.lineNumber);
    // Set apart: a right-to-left name must not draw the verdict or the digits after it into its run.
    const QString name = IsolatedText(ShownName(problem.entry));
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

QString MalformedLineText(const ChecksumFileMalformedLine& malformed)
{
    const QString what = malformed.fault == LineFault::AmbiguousDigest
                             ? QStringLiteral("SHA-512 か BLAKE2b-512 か決められない行")
                             : QStringLiteral("形式が正しくない行");
    return QStringLiteral("%1 行目  %2  %3")
        .arg(QString::number(malformed.lineNumber), what, IsolatedText(Shown(malformed.Text(), malformed.cut)));
}

QString DigestNamesText(const std::vector<DigestKind>& digests)
{
    QStringList names;
    for (const DigestKind digest : digests)
        names << DigestName(digest);
    return names.join(QStringLiteral(", "));
}
