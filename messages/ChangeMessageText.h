#pragma once

#include "store/ChangeSummary.h"

#include <QString>

// The one message after the start-up read or a 「再計算」 that found listed files changed or not
// found: the counts first, what they mean after them. Empty when every file is unchanged or new.
[[nodiscard]] QString ChangesMessageText(const ChangeSummary& summary);
// The files for the message's detail area, each kind under a heading with its count: the changes
// without a recorded write first, then the other changes, then the files not found.
[[nodiscard]] QString ChangesDetailText(const ChangeSummary& summary);
