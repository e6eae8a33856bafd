#pragma once

#include "store/SeenChecksum.h"

#include <cstdint>

// What the last comparison of a record with its file found. Each read of the list's files (the
// start-up read, 「再計算」) compares every file it reaches with what was seen of it before: at the
// previous read in this run, else at the last read stored in the settings file.
enum class RecordState : std::uint8_t {
    NotRead,              // not read since the load: it could not be read, or the read was cancelled
    New,                  // read, with nothing seen before to compare with
    Unchanged,            // the same checksum as before
    Changed,              // another checksum, and another size or last-write time: an ordinary write
    ChangedWithoutWrite,  // another checksum with the same size and last-write time: the bytes changed
                          // without the file system recording a write (a failing disk, a bad copy, a
                          // tool that put the time back)
    NotFound,             // the file is not there: it does not exist, or a folder on its path is gone
};

// The state of a file read now against what was seen of it before (none: nothing was).
[[nodiscard]] RecordState CompareWithSeen(const SeenChecksum* before, const SeenChecksum& now);
