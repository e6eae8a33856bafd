#pragma once

#include "engine/ComputeChecksums.h"
#include "engine/WorkProgress.h"
#include "store/ChecksumList.h"

#include <QString>
#include <QStringList>

// The list's operations as the program runs them, both steps (the files read, then the results
// applied) on the calling thread.

// The list of a run as start-up makes it: opened on the settings file, then refreshed with every
// listed file read, the files that cannot be read kept with their paths alone.
[[nodiscard]] inline ChecksumList OpenAndRefresh(const QString& settingsFile)
{
    ChecksumList list = ChecksumList::Open(settingsFile);
    WorkProgress progress;
    list.ApplyLoadRefresh(
        ComputeChecksums(list.GetPaths(), StatusFailure::GoneIsDropped, FailedFile::IsKept, progress));
    return list;
}

// The paths appended as "ファイル追加" and a drop add them: in order, up to the first one that cannot
// be added, whose CFileException is thrown.
inline void AddFiles(ChecksumList& list, const QStringList& paths)
{
    const ChecksumList::PendingAdd pending = list.PrepareAdd(paths);
    WorkProgress progress;
    list.ApplyAdd(pending,
                  ComputeChecksums(pending.m_toRead, StatusFailure::IsAnError, FailedFile::EndsTheWork, progress));
}

// Every record recomputed as "再計算" does it: the records of files that are gone kept, marked not
// found, and a CFileException thrown at the first file that cannot be read.
inline void Recalculate(ChecksumList& list)
{
    WorkProgress progress;
    list.ApplyRefresh(
        ComputeChecksums(list.GetPaths(), StatusFailure::GoneIsDropped, FailedFile::EndsTheWork, progress));
}
