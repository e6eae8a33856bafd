#include "store/ChecksumList.h"

#include "engine/FileChecksum.h"
#include "platform/CFile.h"
#include "platform/CFileStatus.h"
#include "platform/FileSystemPath.h"
#include "platform/IniFile.h"

#include <cerrno>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

int ChecksumList::GetCount() const
{
    return static_cast<int>(m_items->size());
}

const ChecksumItem& ChecksumList::GetAt(int index) const
{
    return m_items->at(static_cast<std::size_t>(index));
}

std::vector<ChecksumItem>& ChecksumList::ItemsToChange()
{
    // Only the owner's thread holds the list and its snapshots, so the count is exact.
    if (m_items.use_count() > 1)
        m_items = std::make_shared<std::vector<ChecksumItem>>(*m_items);
    return *m_items;
}

void ChecksumList::CheckStorable(const QString& path) const
{
    // The settings file keeps one path per line: a path with a line break would come back as
    // another path, or as none.
    if (HoldsLineBreak(path))
        throw CFileException(CFileException::badPath, -1, path);
    if (!m_settingsHoldRawBytes && HoldsRawBytes(path))
        throw CFileException(CFileException::badPath, EILSEQ, path);
}

ChecksumList::PendingAdd ChecksumList::PrepareAdd(const QStringList& paths) const
{
    // Only the paths up to the first one the settings file cannot store are read at all.
    PendingAdd pending;
    for (const QString& path : paths) {
        try {
            CheckStorable(path);
        } catch (const CFileException& error) {
            pending.m_refusal = error;
            break;
        }
        pending.m_toRead.push_back(path);
    }
    return pending;
}

void ChecksumList::ApplyAdd(const PendingAdd& pending, std::vector<FileChecksum> results)
{
    std::vector<ChecksumItem>& items = ItemsToChange();
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i].m_outcome != FileChecksum::Outcome::Computed)
            throw *results[i].m_error;
        ChecksumItem item(pending.m_toRead.at(i));
        item.SetComputed(results[i]);
        items.push_back(std::move(item));
    }
    if (pending.m_refusal)
        throw *pending.m_refusal;
}

std::vector<CFileException> ChecksumList::ApplyAddEach(const std::vector<QString>& paths,
                                                       std::vector<FileChecksum> results)
{
    std::vector<ChecksumItem>& items = ItemsToChange();
    std::vector<CFileException> failures;
    const std::size_t count = std::min(paths.size(), results.size());
    for (std::size_t i = 0; i < count; ++i) {
        FileChecksum& result = results[i];
        if (result.m_outcome != FileChecksum::Outcome::Computed) {
            if (result.m_error && result.m_error->m_cause == CFileException::cancelled)
                break;
            failures.push_back(result.m_error ? *result.m_error
                                              : CFileException(CFileException::fileNotFound, ENOENT, paths[i]));
            continue;
        }
        try {
            CheckStorable(paths[i]);
        } catch (const CFileException& refusal) {
            failures.push_back(refusal);
            continue;
        }
        ChecksumItem item(paths[i]);
        item.SetComputed(result);
        items.push_back(std::move(item));
    }
    return failures;
}

void ChecksumList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    std::vector<ChecksumItem>& items = ItemsToChange();
    items.erase(items.begin() + index);
}

std::vector<QString> ChecksumList::GetPaths() const
{
    std::vector<QString> paths;
    paths.reserve(m_items->size());
    for (const ChecksumItem& item : *m_items)
        paths.push_back(item.GetPath());
    return paths;
}

namespace {

// Applies results to records in order. Kept records slide down over dropped ones as the pass goes,
// and the gap is closed once at the end, however the pass ends, so dropping many records costs one
// pass instead of one shift per record. failed(item, result) handles a file that could not be read:
// it returns whether the record stays, or throws to end the pass.
template <typename OnFailed>
void ApplyInOrder(std::vector<ChecksumItem>& items, std::vector<FileChecksum>& results, OnFailed failed)
{
    std::size_t kept = 0;
    std::size_t next = 0;
    const auto closeGap = [&] {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept),
                    items.begin() + static_cast<std::ptrdiff_t>(next));
    };
    const std::size_t count = std::min(items.size(), results.size());
    try {
        for (; next < count; ++next) {
            ChecksumItem& item = items[next];
            FileChecksum& result = results[next];
            if (result.m_outcome == FileChecksum::Outcome::Gone)
                continue;
            if (result.m_outcome == FileChecksum::Outcome::Computed)
                item.SetComputed(result);
            else if (!failed(item, result))
                continue;
            if (kept != next)
                items[kept] = std::move(item);
            ++kept;
        }
    } catch (...) {
        closeGap();
        throw;
    }
    // Records beyond the results were not reached: they stay as they are.
    closeGap();
}

}  // namespace

void ChecksumList::ApplyRefresh(std::vector<FileChecksum> results)
{
    ApplyInOrder(ItemsToChange(), results, [](ChecksumItem&, FileChecksum& result) -> bool { throw *result.m_error; });
}

void ChecksumList::ApplyLoadRefresh(std::vector<FileChecksum> results)
{
    // From a cancel on, nothing counts as read, not even files that other threads finished: every
    // record from there stays listed with its path alone, as if the reads had stopped there.
    const auto cancel = std::find_if(results.begin(), results.end(), [](const FileChecksum& result) {
        return result.m_error && result.m_error->m_cause == CFileException::cancelled;
    });
    if (cancel != results.end()) {
        const FileChecksum cancelled = *cancel;
        std::fill(cancel, results.end(), cancelled);
        results.resize(m_items->size(), cancelled);
    }
    ApplyInOrder(ItemsToChange(), results, [this](ChecksumItem& item, const FileChecksum& result) {
        if (result.m_error->m_cause != CFileException::cancelled)
            m_unreadableAtLoad.push_back(*result.m_error);
        item = ChecksumItem(item.GetPath());
        return true;
    });
}

bool ChecksumList::IsHeldElsewhere() const
{
    return m_settingsLock && m_settingsLock->GetState() == DirectoryLock::State::HeldByAnother;
}

std::vector<CFileException> ChecksumList::TakeUnreadableAtLoad()
{
    return std::exchange(m_unreadableAtLoad, {});
}
