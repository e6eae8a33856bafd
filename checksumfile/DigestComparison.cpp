/*
 * Compares a digest text taken from the clipboard with the digests computed for one file and
 * builds a message. The message gives the verdict, the matching or compared digest names, the
 * copied text, every computed value and the file's display name. Comparison ignores case.
 */
#include "checksumfile/DigestComparison.h"

#include "platform/FileSystemPath.h"

#include <QStringList>

DigestComparison CompareDigests(const QString& copied, const std::vector<FileDigestText>& digests, const QString& path)
{
    DigestComparison comparison;
    QStringList names;
    QString values;
    for (const FileDigestText& digest : digests) {
        values += QStringLiteral("%1: %2\n").arg(DigestName(digest.kind), digest.hex);
        // After a match every later value is still listed, but no longer compared or named.
        if (comparison.same)
            continue;
        // A match replaces the names gathered so far, so the message names only the matching
        // digest.
        if (QString::compare(copied, digest.hex, Qt::CaseInsensitive) == 0) {
            comparison.same = true;
            names = QStringList{DigestName(digest.kind)};
        } else {
            names << DigestName(digest.kind);
        }
    }
    comparison.text = QStringLiteral("%1 (%2)\n\nクリップボード: %3\n%4ファイル: %5")
                          .arg(comparison.same ? QStringLiteral("一致") : QStringLiteral("不一致"),
                               names.join(QStringLiteral(", ")), copied, values, DisplayFileName(path));
    return comparison;
}
