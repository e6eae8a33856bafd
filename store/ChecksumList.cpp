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

// Applies results to records in order. A file that is not there keeps its record, marked not found.
// failed(item, result) handles a file that could not be read, or throws to end the pass there.
template <typename OnFailed>
void ApplyInOrder(std::vector<ChecksumItem>& items, std::vector<FileChecksum>& results, OnFailed failed)
{
    // Records beyond the results were not reached: they stay as they are.
    const std::size_t count = std::min(items.size(), results.size());
    for (std::size_t i = 0; i < count; ++i) {
        switch (results[i].m_outcome) {
        case FileChecksum::Outcome::Computed:
            items[i].SetComputed(results[i]);
            break;
        case FileChecksum::Outcome::Gone:
            items[i].SetNotFound();
            break;
        case FileChecksum::Outcome::Failed:
            failed(items[i], results[i]);
            break;
        }
    }
}

}  // namespace

void ChecksumList::ApplyRefresh(std::vector<FileChecksum> results)
{
    ApplyInOrder(ItemsToChange(), results, [](ChecksumItem&, FileChecksum& result) { throw *result.m_error; });
}

void ChecksumList::ApplyLoadRefresh(std::vector<FileChecksum> results)
{
    // From a cancel on, nothing counts as read, not even files that other threads finished: every
    // record from there stays listed as loaded, as if the reads had stopped there.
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
        item.SetNotRead();
    });
}

int ChecksumList::CountNotFound() const
{
    return static_cast<int>(std::count_if(m_items->begin(), m_items->end(), [](const ChecksumItem& item) {
        return item.GetState() == RecordState::NotFound;
    }));
}

int ChecksumList::RemoveNotFound()
{
    if (CountNotFound() == 0)
        return 0;
    return static_cast<int>(std::erase_if(
        ItemsToChange(), [](const ChecksumItem& item) { return item.GetState() == RecordState::NotFound; }));
}

bool ChecksumList::IsHeldElsewhere() const
{
    return m_settingsLock && m_settingsLock->GetState() == DirectoryLock::State::HeldByAnother;
}

std::vector<CFileException> ChecksumList::TakeUnreadableAtLoad()
{
    return std::exchange(m_unreadableAtLoad, {});
}
