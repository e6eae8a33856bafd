#include "store/ChecksumList.h"

#include "engine/ComputeChecksums.h"
#include "engine/WorkProgress.h"
#include "platform/AppEnvironment.h"

#include <memory>
#include <utility>

namespace {

std::unique_ptr<ChecksumList>& SharedList()
{
    static std::unique_ptr<ChecksumList> list;
    return list;
}

}  // namespace

ChecksumList* ChecksumList::GetInstance()
{
    if (SharedList())
        return SharedList().get();
    ChecksumList* list = CreateInstance(GetAppEnvironment()->SettingsFilePath());
    WorkProgress progress;
    list->ApplyLoadRefresh(
        ComputeChecksums(list->GetPaths(), StatusFailure::GoneIsDropped, FailedFile::IsKept, progress));
    return list;
}

ChecksumList* ChecksumList::CreateInstance(const QString& settingsFile)
{
    std::unique_ptr<ChecksumList>& shared = SharedList();
    if (shared)
        return shared.get();

    auto list = std::make_unique<ChecksumList>(settingsFile);
    list->m_settingsLock = std::make_unique<DirectoryLock>(settingsFile.left(settingsFile.lastIndexOf(u'/')));
    // A settings file that exists but cannot be read gives an empty list, not a program that
    // cannot start.
    try {
        list->LoadSettings();
    } catch (const CFileException&) {
        // Not lost: LoadSettings keeps it in m_settingsLoadError, which start-up reports and every
        // save refuses on.
    }
    shared = std::move(list);
    return shared.get();
}

std::optional<CFileException> ChecksumList::ReleaseInstance()
{
    std::unique_ptr<ChecksumList> list = std::move(SharedList());
    if (!list || list->IsHeldElsewhere())
        return std::nullopt;
    try {
        list->SaveSettings();
    } catch (const CFileException& error) {
        return error;
    }
    return std::nullopt;
}
