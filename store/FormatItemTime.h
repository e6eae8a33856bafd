#pragma once

#include "platform/CTime.h"

#include <QString>

// The time columns' text, "%2d/%2d %02d:%02d:%02d" (month, day, hour, minute, second) in local
// time, with CTime's fallbacks where the time cannot be converted.
[[nodiscard]] QString FormatItemTime(CTime time);
