/*
 * Words what a read found in a ChangeSummary's three path lists: counts with their meaning for the
 * message, and the named files grouped under headings for its detail area.
 */
#include "messages/ChangeMessageText.h"

#include "messages/DisplayName.h"

#include <QStringList>

#include <vector>

namespace {

QString Count(std::size_t count)
{
    return QString::number(count);
}

}  // namespace

QString ChangesMessageText(const ChangeSummary& summary)
{
    const std::size_t withoutWrite = summary.m_changedWithoutWrite.size();
    // The changed count includes the files changed without a write, which the line then singles
    // out: 2 such and 3 others show 5, with 2 in the parenthesis.
    const std::size_t changed = withoutWrite + summary.m_changed.size();
    const std::size_t notFound = summary.m_notFound.size();
    QStringList counts;
    if (changed > 0) {
        QString line = QStringLiteral("前回の読み取りから内容が変わったファイル: %1 件").arg(Count(changed));
        if (withoutWrite > 0)
            line += QStringLiteral(" (うち更新日時もサイズも前回と同じもの: %1 件)").arg(Count(withoutWrite));
        counts << line;
    }
    if (notFound > 0)
        counts << QStringLiteral("見つからないファイル: %1 件").arg(Count(notFound));
    if (counts.isEmpty())
        return {};

    // The count lines make the first paragraph, and each explanation follows, after a blank line,
    // only when its kind is present.
    QStringList parts{counts.join(u'\n')};
    if (withoutWrite > 0)
        parts << QStringLiteral("更新日時もサイズも同じまま内容が変わったファイルは、ファイルシステムに書き込みの記録が"
                                "ないまま中身が変わっています。ディスクの故障や不完全なコピーのおそれがあります。");
    if (notFound > 0)
        parts << QStringLiteral("見つからないファイルは、最後に読み取ったときの値とともに一覧に残してあります。"
                                "ディスクなどがつながれば、次の「再計算」で読み取ります。不要な行は「見つからない行を"
                                "すべて削除」で削除できます。");
    return parts.join(QStringLiteral("\n\n"));
}

QString ChangesDetailText(const ChangeSummary& summary)
{
    struct Group {
        const char16_t* heading;
        // A reference into summary, so a Group copies no paths and lives only within the call.
        const std::vector<QString>& paths;
    };
    const Group groups[] = {
        {u"更新日時もサイズも同じまま内容が変わったファイル", summary.m_changedWithoutWrite},
        {u"内容が変わったファイル", summary.m_changed},
        {u"見つからないファイル", summary.m_notFound},
    };
    QStringList blocks;
    for (const Group& group : groups) {
        if (group.paths.empty())
            continue;
        QStringList lines{
            QStringLiteral("%1 (%2 件):").arg(QString::fromUtf16(group.heading), Count(group.paths.size()))};
        for (const QString& path : group.paths)
            lines << DisplayFileName(path);
        blocks << lines.join(u'\n');
    }
    return blocks.join(QStringLiteral("\n\n"));
}
