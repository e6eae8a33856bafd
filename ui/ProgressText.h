#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The texts of the progress window, apart from the window so that each can be checked alone.

// A size in the unit that suits it, binary multiples with their binary names ("512 バイト",
// "1.5 KiB", "1,234.5 MiB", "2.0 GiB"), digits grouped in thousands.
[[nodiscard]] QString FormatByteSize(std::uint64_t bytes);

// The time the rest will take at the pace so far, once enough is done to tell: nothing before a
// second has passed or before anything was read, or when all is done.
[[nodiscard]] std::optional<std::int64_t> EstimateSecondsLeft(std::uint64_t done, std::uint64_t total,
                                                              std::int64_t elapsedMilliseconds);
// "残り約 5 秒", "残り約 2 分 05 秒", "残り約 1 時間 02 分".
[[nodiscard]] QString FormatTimeLeft(std::int64_t seconds);
