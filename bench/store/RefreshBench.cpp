// A refresh (what 「再計算」 runs) against md5sum over the same files, timed in rounds (Rounds.h):
// 1,000 files of 1 MiB, 10,000 files of 4 KiB, one file of 2 GiB, all read from the page cache;
// and 1,000 files of 1 MiB read from the disk (a cold cache: the files' cached pages are dropped
// before each run). md5sum runs as one process over all the files and, where there are files
// enough, as one process per core over equal shares of them.
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "Rounds.h"
#include "engine/ComputeChecksums.h"
#include "engine/WorkProgress.h"
#include "store/ChecksumList.h"

#include <QStringList>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Drops the files' pages from the page cache (they are clean, so the system lets them go), so that
// the next read comes from the disk.
void DropFromCache(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            bench::Fail(QStringLiteral("cannot open %1").arg(QString::fromStdString(path)));
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

enum class Cache { Warm, Cold };

void Refresh(benchmark::State& state, Cache cache)
{
    const int count = static_cast<int>(state.range(0));
    const std::int64_t size = state.range(1);
    const std::vector<QString> files = bench::FileSet(count, size);
    const std::vector<std::string> native = bench::NativePaths(files);

    // The add reads every file once, so all timed reads come from the page cache.
    ChecksumList list;
    const ChecksumList::PendingAdd pending = list.PrepareAdd(QStringList(files.begin(), files.end()));
    WorkProgress adding;
    list.ApplyAdd(pending,
                  ComputeChecksums(pending.m_toRead, StatusFailure::IsAnError, FailedFile::EndsTheWork, adding));
    bench::RunMd5sum(native);

    // As many md5sum processes as the refresh has threads.
    const int processes = QThread::idealThreadCount();
    std::vector<std::string> names{"refresh", "md5sum"};
    std::vector<bench::Operation> operations{[&] {
                                                 const double before = bench::OwnProcessorSeconds();
                                                 // Both steps of 「再計算」, on this thread.
                                                 WorkProgress progress;
                                                 list.ApplyRefresh(ComputeChecksums(list.GetPaths(),
                                                                                    StatusFailure::GoneIsDropped,
                                                                                    FailedFile::EndsTheWork, progress));
                                                 return bench::OwnProcessorSeconds() - before;
                                             },
                                             [&] { return bench::RunMd5sum(native); }};
    if (count >= processes) {
        names.push_back("md5sum_x" + std::to_string(processes));
        operations.emplace_back([&] { return bench::RunParallelMd5sum(native, processes); });
    }
    // Wall time is the figure. Processor time says how much work each did: where other programs
    // keep the cores busy, this program's threads share what its process gets, and the wall time
    // of several threads may show little of their gain.
    bench::Rounds time(names, "s");
    bench::Rounds processor(names, "s", "cpu");
    for (auto _ : state) {
        const std::vector<bench::Cost> costs =
            cache == Cache::Warm ? bench::TimeRound(time.Count(), operations)
                                 : bench::TimeRound(time.Count(), operations, [&] { DropFromCache(native); });
        std::vector<double> seconds;
        std::vector<double> processorSeconds;
        for (const bench::Cost& cost : costs) {
            seconds.push_back(cost.seconds);
            processorSeconds.push_back(cost.processorSeconds);
        }
        state.SetIterationTime(seconds[0]);
        time.Add(seconds);
        processor.Add(processorSeconds);
    }

    if (list.GetCount() != count || list.GetAt(count - 1).GetChecksumText().size() != 32)
        state.SkipWithError("the refresh did not compute every checksum");
    time.Report(state);
    processor.Report(state);
    state.SetBytesProcessed(state.iterations() * count * size);
}

void BM_Refresh(benchmark::State& state)
{
    Refresh(state, Cache::Warm);
}

void BM_RefreshColdCache(benchmark::State& state)
{
    Refresh(state, Cache::Cold);
}

BENCHMARK(BM_Refresh)
    ->ArgNames({"files", "bytes"})
    ->Args({1000, 1 << 20})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refresh)
    ->ArgNames({"files", "bytes"})
    ->Args({10000, 4096})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refresh)
    ->ArgNames({"files", "bytes"})
    ->Args({1, std::int64_t{2} << 30})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshColdCache)
    ->ArgNames({"files", "bytes"})
    ->Args({1000, 1 << 20})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
