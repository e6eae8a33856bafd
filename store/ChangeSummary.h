#pragma once

#include "store/ChecksumItem.h"

#include <QString>

#include <vector>

// The files whose last comparison found them changed or not there, each kind in list order: what
// the user is told after the start-up read and after 「再計算」.
struct ChangeSummary {
    std::vector<QString> m_changedWithoutWrite;
    std::vector<QString> m_changed;  // with a recorded write
    std::vector<QString> m_notFound;

    [[nodiscard]] bool IsEmpty() const
    {
        return m_changedWithoutWrite.empty() && m_changed.empty() && m_notFound.empty();
    }
};

[[nodiscard]] ChangeSummary SummariseChanges(const std::vector<ChecksumItem>& items);
