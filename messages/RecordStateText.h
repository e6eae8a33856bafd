#pragma once

#include "store/ChecksumItem.h"
#include "store/RecordState.h"

#include <QString>

// What a row's state means, in a few words.
[[nodiscard]] QString RecordStateName(RecordState state);
// The row's tooltip on its state: the state, then what the file was compared with (the checksum, when
// it was computed, the last-write time and size then) and the last-write time and size now.
[[nodiscard]] QString RecordStateToolTip(const ChecksumItem& item);
