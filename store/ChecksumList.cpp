#include "store/ChecksumList.h"

#include "platform/CFile.h"
#include "platform/CFileStatus.h"
#include "platform/FileSystemPath.h"
#include "platform/IniFile.h"
#include "store/FileChecksum.h"
#include "store/ParallelChecksums.h"
#include "store/WorkProgress.h"

#include <cerrno>

#include <cstddef>
#include <optional>
#include <utility>

int ChecksumList::GetCount() const
{
    return static_cast<int>(m_items.size());
}

const ChecksumItem& ChecksumList::GetAt(int index) const
{
    return m_items.at(static_cast<std::size_t>(index));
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

void ChecksumList::AddPath(const QString& path)
{
    AddPaths({path});
}

void ChecksumList::AddPaths(const QStringList& paths)
{
    // Only the paths up to the first one the settings file cannot store are read at all.
    std::vector<QString> readable;
    std::optional<CFileException> refusal;
    for (const QString& path : paths) {
        try {
            CheckStorable(path);
        } catch (const CFileException& error) {
            refusal = error;
            break;
        }
        readable.push_back(path);
    }

    WorkProgress ownProgress;
    WorkProgress& progress = GetActiveWork() ? *GetActiveWork() : ownProgress;
    progress.m_filesTotal += static_cast<int>(readable.size());
    const std::size_t count = readable.size();
    ParallelChecksums checksums(readable, StatusFailure::IsAnError, progress);
    for (std::size_t i = 0; i < count; ++i) {
        progress.SetCurrentFile(readable[i]);
        const FileChecksum computed = checksums.Take(i);
        ++progress.m_filesDone;
        if (computed.m_outcome != FileChecksum::Outcome::Computed)
            throw *computed.m_error;
        ChecksumItem item(readable[i]);
        item.SetComputed(computed);
        m_items.push_back(std::move(item));
    }
    if (refusal)
        throw *refusal;
}

void ChecksumList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_items.erase(m_items.begin() + index);
}

void ChecksumList::Refresh()
{
    RefreshRecords(nullptr);
}

void ChecksumList::RefreshRecords(std::vector<CFileException>* unreadable)
{
    WorkProgress ownProgress;
    WorkProgress& progress = GetActiveWork() ? *GetActiveWork() : ownProgress;
    std::vector<QString> paths;
    paths.reserve(m_items.size());
    for (const ChecksumItem& item : m_items)
        paths.push_back(item.GetPath());
    progress.m_filesTotal += static_cast<int>(paths.size());
    ParallelChecksums checksums(std::move(paths), StatusFailure::GoneIsDropped, progress);

    // Kept records slide down over dropped ones as the pass goes, and the gap is closed once at
    // the end, so dropping many records costs one pass instead of one shift per record.
    std::size_t kept = 0;
    std::size_t next = 0;
    const auto keep = [&](ChecksumItem& item) {
        if (kept != next)
            m_items[kept] = std::move(item);
        ++kept;
    };
    const auto closeGap = [&] {
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(kept),
                      m_items.begin() + static_cast<std::ptrdiff_t>(next));
    };
    const std::size_t count = m_items.size();
    try {
        for (; next < count; ++next) {
            ChecksumItem& item = m_items[next];
            progress.SetCurrentFile(item.GetPath());
            const FileChecksum computed = checksums.Take(next);
            ++progress.m_filesDone;
            if (computed.m_outcome == FileChecksum::Outcome::Gone)
                continue;
            if (computed.m_outcome == FileChecksum::Outcome::Computed) {
                item.SetComputed(computed);
                keep(item);
                continue;
            }
            if (unreadable == nullptr)
                throw *computed.m_error;
            if (computed.m_error->m_cause == CFileException::cancelled) {
                // Cancelled while loading: what was not read yet stays listed with its path alone.
                for (; next < count; ++next) {
                    m_items[next] = ChecksumItem(m_items[next].GetPath());
                    keep(m_items[next]);
                }
                break;
            }
            unreadable->push_back(*computed.m_error);
            item = ChecksumItem(item.GetPath());
            keep(item);
        }
    } catch (...) {
        closeGap();
        throw;
    }
    closeGap();
}

bool ChecksumList::IsHeldElsewhere() const
{
    return m_settingsLock && m_settingsLock->GetState() == DirectoryLock::State::HeldByAnother;
}

std::vector<CFileException> ChecksumList::TakeUnreadableAtLoad()
{
    return std::exchange(m_unreadableAtLoad, {});
}
