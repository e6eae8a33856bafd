// A refresh (what 「再計算」 runs) against md5sum over the same files, all reading from the page
// cache, timed in rounds (Rounds.h): 1,000 files of 1 MiB, 10,000 files of 4 KiB, one file of
// 2 GiB. md5sum runs as one process over all the files and, where there are files enough, as one
// process per core over equal shares of them.
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "Rounds.h"
#include "store/ChecksumList.h"

#include <QStringList>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

void BM_Refresh(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::int64_t size = state.range(1);
    const std::vector<QString> files = bench::FileSet(count, size);
    const std::vector<std::string> native = bench::NativePaths(files);

    // The add reads every file once, so all timed reads come from the page cache.
    ChecksumList list;
    list.AddPaths(QStringList(files.begin(), files.end()));
    bench::RunMd5sum(native);

    // As many md5sum processes as the refresh has threads.
    const int processes = QThread::idealThreadCount();
    std::vector<std::string> names{"refresh", "md5sum"};
    std::vector<bench::Operation> operations{
        [&] {
            const double before = bench::OwnProcessorSeconds();
            list.Refresh();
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
        const std::vector<bench::Cost> costs = bench::TimeRound(time.Count(), operations);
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

BENCHMARK(BM_Refresh)->ArgNames({"files", "bytes"})->Args({1000, 1 << 20})
    ->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refresh)->ArgNames({"files", "bytes"})->Args({10000, 4096})
    ->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refresh)->ArgNames({"files", "bytes"})->Args({1, std::int64_t{2} << 30})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
