/*
 * Compares a pasted digest with a file's digests, ignoring case, and words the verdict.
 */
#include "messages/DigestComparison.h"

#include <QStringList>

DigestComparison CompareDigests(const QString& copied, const std::vector<FileDigestText>& digests)
{
    DigestComparison comparison;
    QStringList names;
    for (const FileDigestText& digest : digests) {
        if (QString::compare(copied, digest.hex, Qt::CaseInsensitive) == 0) {
            comparison.same = true;
            // A match drops the names gathered so far, so the verdict names only the matching
            // digest; with no match every name stays, in the order given.
            names = QStringList{DigestName(digest.kind)};
            break;
        }
        names << DigestName(digest.kind);
    }
    comparison.verdict = QStringLiteral("%1 (%2)").arg(
        comparison.same ? QStringLiteral("一致") : QStringLiteral("不一致"), names.join(QStringLiteral(", ")));
    return comparison;
}
