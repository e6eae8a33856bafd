#include "ui/ProgressText.h"

#include <QLocale>

#include <array>

namespace {

// Grouped in thousands by a comma whatever the user's locale, as the window's Japanese text reads.
const QLocale& Numbers()
{
    static const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return locale;
}

}  // namespace

QString FormatByteSize(std::uint64_t bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 バイト").arg(Numbers().toString(static_cast<qulonglong>(bytes)));
    static constexpr std::array<const char16_t*, 4> kUnits = {u"KiB", u"MiB", u"GiB", u"TiB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Up to 9,999.9 in a unit before the next one; the largest unit takes every larger size.
    while (value >= 10000.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    return Numbers().toString(value, 'f', 1) + u' ' + QString::fromUtf16(kUnits[unit]);
}

std::optional<std::int64_t> EstimateSecondsLeft(std::uint64_t done, std::uint64_t total,
                                                std::int64_t elapsedMilliseconds)
{
    if (done == 0 || done >= total || elapsedMilliseconds < 1000)
        return std::nullopt;
    const double rest = static_cast<double>(total - done) * static_cast<double>(elapsedMilliseconds) /
                        static_cast<double>(done) / 1000.0;
    // Rounded up: "0 seconds left" while work still runs would say something false.
    return static_cast<std::int64_t>(rest) + (rest > static_cast<double>(static_cast<std::int64_t>(rest)) ? 1 : 0);
}

QString FormatTimeLeft(std::int64_t seconds)
{
    if (seconds < 60)
        return QStringLiteral("残り約 %1 秒").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("残り約 %1 分 %2 秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("残り約 %1 時間 %2 分")
        .arg(seconds / 3600)
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}
