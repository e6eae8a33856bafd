#include "messages/RecordStateText.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <optional>

namespace {

// With the year: what was seen before may be years old. In local time, as the list's columns.
QString FullTime(CTime time)
{
    return QDateTime::fromSecsSinceEpoch(time.GetTime()).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

// The last-write time and size. The part below the second shows only where it alone tells two times
// apart, so that a change it decided can be seen.
QString VersionText(const SeenChecksum& seen, bool withNanoseconds)
{
    QString time = FullTime(seen.m_modifiedTime);
    if (withNanoseconds)
        time += QStringLiteral(".%1").arg(seen.m_modifiedNanoseconds, 9, 10, QLatin1Char('0'));
    return QStringLiteral("%1 (%2 バイト)")
        .arg(time, QLocale(QLocale::Japanese).toString(static_cast<qulonglong>(seen.m_size)));
}

}  // namespace

QString RecordStateName(RecordState state)
{
    switch (state) {
    case RecordState::NotRead:
        return QStringLiteral("この実行ではまだ読み取っていません");
    case RecordState::New:
        return QStringLiteral("新規: 比べる前回の値がありません");
    case RecordState::Unchanged:
        return QStringLiteral("前回の読み取りから変わっていません");
    case RecordState::Changed:
        return QStringLiteral("前回の読み取りから内容が変わりました");
    case RecordState::ChangedWithoutWrite:
        return QStringLiteral("更新日時もサイズも同じまま内容が変わりました (書き込みの記録がありません)");
    case RecordState::NotFound:
        return QStringLiteral("ファイルが見つかりません (最後に読み取ったときの値を表示しています)");
    }
    return {};
}

QString RecordStateToolTip(const ChecksumItem& item)
{
    QStringList lines{RecordStateName(item.GetState())};
    const SeenChecksum* const before = item.GetSeenBefore();
    const std::optional<SeenChecksum> now = item.GetSeenNow();
    const bool nanosecondsTell = before != nullptr && now && before->m_modifiedTime == now->m_modifiedTime &&
                                 before->m_modifiedNanoseconds != now->m_modifiedNanoseconds;
    if (before != nullptr) {
        lines << QStringLiteral("前回のチェックサム: %1").arg(TextOfDigest(before->m_digest))
              << QStringLiteral("前回の計算日時: %1").arg(FullTime(before->m_calculatedTime))
              << QStringLiteral("前回の更新日時: %1").arg(VersionText(*before, nanosecondsTell));
    }
    if (now)
        lines << QStringLiteral("現在の更新日時: %1").arg(VersionText(*now, nanosecondsTell));
    return lines.join(u'\n');
}
