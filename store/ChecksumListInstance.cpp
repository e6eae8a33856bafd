#include "store/ChecksumList.h"

#include <memory>
#include <utility>

namespace {

std::unique_ptr<ChecksumList>& SharedList()
{
    static std::unique_ptr<ChecksumList> list;
    return list;
}

} // namespace

ChecksumList* ChecksumList::GetInstance()
{
    std::unique_ptr<ChecksumList>& shared = SharedList();
    if (shared)
        return shared.get();

    auto list = std::make_unique<ChecksumList>();
    // A settings file that exists but cannot be read gives an empty list, not a program that
    // cannot start: its error is reported with those of unreadable listed files, and the save at
    // exit, which reads the file first, fails the same way instead of overwriting it.
    try {
        list->LoadSettings();
    } catch (CFileException& error) {
        list->m_unreadableAtLoad.push_back(std::move(error));
    }
    // An unreadable listed file stays listed, so that the save at exit does not lose its path.
    list->RefreshRecords(&list->m_unreadableAtLoad);
    shared = std::move(list);
    return shared.get();
}

std::optional<CFileException> ChecksumList::ReleaseInstance()
{
    std::unique_ptr<ChecksumList> list = std::move(SharedList());
    if (!list)
        return std::nullopt;
    try {
        list->SaveSettings();
    } catch (const CFileException& error) {
        return error;
    }
    return std::nullopt;
}
