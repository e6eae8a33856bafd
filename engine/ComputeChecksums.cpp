/*
 * Runs ParallelChecksums over the paths and collects their results in path order. Each file is
 * reported to progress as it is waited for, and the loop may stop at the first failure.
 */
#include "engine/ComputeChecksums.h"

#include "engine/ParallelChecksums.h"
#include "engine/WorkProgress.h"

#include <utility>

std::vector<FileChecksum> ComputeChecksums(std::vector<QString> paths, StatusFailure statusFailure,
                                           FailedFile failedFile, WorkProgress& progress, std::vector<DigestKind> kinds)
{
    const std::size_t count = paths.size();
    progress.m_filesTotal += static_cast<int>(count);
    // Progress is told MD5 for every file when kinds is empty.
    progress.SetDigests(kinds.empty() ? std::vector<DigestKind>{DigestKind::Md5} : kinds);
    ParallelChecksums checksums(std::move(paths), statusFailure, progress, ParallelChecksums::DefaultThreadCount(),
                                std::move(kinds));
    std::size_t taken = 0;
    while (taken < count) {
        progress.SetCurrentFile(checksums.PathAt(taken));
        const FileChecksum& result = checksums.Wait(taken);
        ++taken;
        ++progress.m_filesDone;
        // Results are waited for in order, so stopping here keeps every earlier result, and
        // TakeResults(taken) leaves out every file after the failed one.
        if (failedFile == FailedFile::EndsTheWork && result.m_outcome == FileChecksum::Outcome::Failed)
            break;
    }
    return checksums.TakeResults(taken);
}
