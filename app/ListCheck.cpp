#include "app/ListCheck.h"

#include "engine/ComputeChecksums.h"
#include "engine/WorkProgress.h"
#include "messages/MessageTexts.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <map>
#include <string_view>

#include <unistd.h>

namespace {

// What the signal handler may touch: the reads' cancel switch (a lock-free atomic) and the number of
// the signal that came.
std::atomic<bool>* g_cancel = nullptr;
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signalNumber)
{
    g_stopSignal = signalNumber;
    if (g_cancel != nullptr)
        g_cancel->store(true);
}

// The handlers for the check's run; the previous ones come back when it ends.
class StopSignals {
public:
    explicit StopSignals(std::atomic<bool>& cancel)
    {
        g_cancel = &cancel;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &action, &m_previous[i]);
    }
    ~StopSignals()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
        g_cancel = nullptr;
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};
    std::array<struct sigaction, 2> m_previous{};
};

struct StateWord {
    RecordState state;
    const char* word;
};

// The words of the output, in the summary's order. NotRead is a file that could not be read.
constexpr std::array<StateWord, 6> kStateWords = {{
    {RecordState::Unchanged, "unchanged"},
    {RecordState::Changed, "changed"},
    {RecordState::ChangedWithoutWrite, "changed-without-write"},
    {RecordState::NotFound, "not-found"},
    {RecordState::NotRead, "unreadable"},
    {RecordState::New, "new"},
}};

const char* WordOf(RecordState state)
{
    for (const StateWord& entry : kStateWords) {
        if (entry.state == state)
            return entry.word;
    }
    return "unreadable";
}

// The path's bytes on one line: a line break or a backslash in it is escaped, and the line then
// starts with a backslash, as md5sum writes such names.
void PrintStateLine(const char* word, const QString& path)
{
    const QByteArray bytes = EncodeFileName(path);
    if (!bytes.contains('\n') && !bytes.contains('\\') && !bytes.contains('\r')) {
        std::printf("%s %s\n", word, bytes.constData());
        return;
    }
    QByteArray escaped = bytes;
    escaped.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r");
    std::printf("\\%s %s\n", word, escaped.constData());
}

void PrintError(const QString& text)
{
    std::fprintf(stderr, "quillet: %s\n", text.toUtf8().constData());
}

// Reads the files on a thread of their own, so that this one can show the progress meanwhile.
std::vector<FileChecksum> ReadFiles(std::vector<QString> paths, WorkProgress& progress)
{
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    std::future<std::vector<FileChecksum>> reading = std::async(std::launch::async, [&progress, paths]() mutable {
        return ComputeChecksums(std::move(paths), StatusFailure::GoneIsDropped, FailedFile::IsKept, progress);
    });
    if (showProgress) {
        using namespace std::chrono_literals;
        while (reading.wait_for(200ms) != std::future_status::ready)
            std::fprintf(stderr, "\r読み込み中 %d / %d", progress.m_filesDone.load(), progress.m_filesTotal.load());
        std::fprintf(stderr, "\r\033[K");
    }
    return reading.get();
}

}  // namespace

int RunListCheck(const QString& settingsFile)
{
    if (::access(EncodeFileName(settingsFile).constData(), F_OK) != 0) {
        PrintError(QStringLiteral("設定ファイルがありません: %1").arg(settingsFile));
        return kCheckFailed;
    }
    std::optional<ChecksumList> list;
    try {
        list.emplace(ChecksumList::OpenToRead(settingsFile));
    } catch (const CFileException& error) {
        PrintError(SettingsFileErrorText(error, SettingsAccess::Read));
        return kCheckFailed;
    }

    WorkProgress progress;
    g_stopSignal = 0;
    {
        const StopSignals stopSignals(progress.m_reads.cancelled);
        list->ApplyLoadRefresh(ReadFiles(list->GetPaths(), progress));
    }
    if (g_stopSignal != 0)
        return 128 + g_stopSignal;

    std::map<RecordState, int> counts;
    for (int i = 0; i < list->GetCount(); ++i) {
        const ChecksumItem& item = list->GetAt(i);
        ++counts[item.GetState()];
        if (item.GetState() != RecordState::Unchanged)
            PrintStateLine(WordOf(item.GetState()), item.GetPath());
    }
    std::printf("files=%d", list->GetCount());
    for (const StateWord& entry : kStateWords)
        std::printf(" %s=%d", entry.word, counts[entry.state]);
    std::printf("\n");
    std::fflush(stdout);

    const int settled = counts[RecordState::Unchanged] + counts[RecordState::New];
    return settled == list->GetCount() ? kAllUnchangedOrNew : kChangedOrMissing;
}
