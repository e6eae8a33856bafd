/*
 * Classifies a read against the previous one: none gives New, and an equal digest gives Unchanged;
 * otherwise equal size and write time (nanoseconds included) give ChangedWithoutWrite, else
 * Changed.
 */
#include "store/RecordState.h"

RecordState CompareWithSeen(const SeenChecksum* before, const SeenChecksum& now)
{
    if (before == nullptr)
        return RecordState::New;
    if (before->m_digest == now.m_digest)
        return RecordState::Unchanged;
    const bool sameVersion = before->m_size == now.m_size && before->m_modifiedTime == now.m_modifiedTime &&
                             before->m_modifiedNanoseconds == now.m_modifiedNanoseconds;
    return sameVersion ? RecordState::ChangedWithoutWrite : RecordState::Changed;
}
