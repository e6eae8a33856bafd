#pragma once

#include "engine/ComputeChecksums.h"
#include "engine/WorkProgress.h"
#include "store/ChecksumList.h"

#include <QString>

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
