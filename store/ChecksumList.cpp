#include "store/ChecksumList.h"

#include "platform/CFile.h"
#include "platform/CFileStatus.h"
#include "platform/FileSystemPath.h"

#include <cerrno>

#include <cstddef>
#include <utility>

int ChecksumList::GetCount() const
{
    return static_cast<int>(m_items.size());
}

const ChecksumItem& ChecksumList::GetAt(int index) const
{
    return m_items.at(static_cast<std::size_t>(index));
}

void ChecksumList::AddPath(const QString& path)
{
    // The settings file keeps one path per line: a path with a line break would come back as
    // another path, or as none.
    if (path.contains(u'\r') || path.contains(u'\n'))
        throw CFileException(CFileException::badPath, -1, path);
    if (!m_settingsHoldRawBytes && HoldsRawBytes(path))
        throw CFileException(CFileException::badPath, EILSEQ, path);
    ChecksumItem item;
    item.SetPath(path);
    m_items.push_back(std::move(item));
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
    // Kept records slide down over dropped ones as the pass goes, and the gap is closed once at
    // the end, so dropping many records costs one pass instead of one shift per record.
    std::size_t kept = 0;
    std::size_t next = 0;
    const auto closeGap = [&] {
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(kept),
                      m_items.begin() + static_cast<std::ptrdiff_t>(next));
    };
    try {
        for (; next < m_items.size(); ++next) {
            ChecksumItem& item = m_items[next];
            CFileStatus status;
            long statusError = 0;
            const bool found = CFile::GetStatus(item.GetPath(), status, statusError);
            if (!found && CFile::IsGone(statusError))
                continue;
            try {
                if (!found)
                    CFileException::ThrowOsError(statusError, item.GetPath());
                item.RefreshChecksum();
                item.RefreshStatus();
            } catch (CFileException& error) {
                if (unreadable == nullptr)
                    throw;
                unreadable->push_back(std::move(error));
                item = ChecksumItem(item.GetPath());
            }
            if (kept != next)
                m_items[kept] = std::move(item);
            ++kept;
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
