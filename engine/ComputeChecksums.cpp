#include "engine/ComputeChecksums.h"

#include "engine/ParallelChecksums.h"
#include "engine/WorkProgress.h"

#include <utility>

std::vector<FileChecksum> ComputeChecksums(std::vector<QString> paths, StatusFailure statusFailure,
                                           FailedFile failedFile, WorkProgress& progress)
{
    const std::size_t count = paths.size();
    progress.m_filesTotal += static_cast<int>(count);
    std::vector<FileChecksum> results;
    results.reserve(count);
    ParallelChecksums checksums(paths, statusFailure, progress);
    for (std::size_t i = 0; i < count; ++i) {
        progress.SetCurrentFile(paths[i]);
        results.push_back(checksums.Take(i));
        ++progress.m_filesDone;
        if (failedFile == FailedFile::EndsTheWork && results.back().m_outcome == FileChecksum::Outcome::Failed)
            break;
    }
    return results;
}
