#pragma once

#include "engine/DigestKind.h"
#include "engine/FileChecksum.h"

#include <QString>

#include <vector>

class WorkProgress;

// How ComputeChecksums treats a file that cannot be read.
enum class FailedFile {
    EndsTheWork,  // nothing after it is read: an add, a refresh
    IsKept,       // its error is kept and the work goes on: the refresh after the load
};

// The checksums of the paths in their order, several files read at once. Safe on any thread; it
// touches no list. With FailedFile::EndsTheWork the result ends at the first file that failed (a
// cancel included). Reports to and obeys progress. kinds[i] is the digest of paths[i]; every file's
// is MD5 when kinds is empty.
[[nodiscard]] std::vector<FileChecksum> ComputeChecksums(std::vector<QString> paths, StatusFailure statusFailure,
                                                         FailedFile failedFile, WorkProgress& progress,
                                                         std::vector<DigestKind> kinds = {});
