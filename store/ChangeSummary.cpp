/*
 * Sorts each record's path into the summary list for its state, keeping list order, so a caller
 * can report changed and missing files after a comparison.
 */
#include "store/ChangeSummary.h"

ChangeSummary SummariseChanges(const std::vector<ChecksumItem>& items)
{
    ChangeSummary summary;
    for (const ChecksumItem& item : items) {
        switch (item.GetState()) {
        case RecordState::ChangedWithoutWrite:
            summary.m_changedWithoutWrite.push_back(item.GetPath());
            break;
        case RecordState::Changed:
            summary.m_changed.push_back(item.GetPath());
            break;
        case RecordState::NotFound:
            summary.m_notFound.push_back(item.GetPath());
            break;
        // Records not read, new or unchanged add nothing, so a list of only these gives an empty
        // summary.
        case RecordState::NotRead:
        case RecordState::New:
        case RecordState::Unchanged:
            break;
        }
    }
    return summary;
}
