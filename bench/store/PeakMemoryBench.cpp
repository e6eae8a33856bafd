// Peak resident memory of a process that refreshes a list of 8 files, for files of 1 MiB, 256 MiB
// and 1 GiB, in rounds (Rounds.h). Every file is read through buffers of a fixed size, so the peak
// must be the same for all three: the ratio of the largest files' peak to the others' is the figure.
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "Rounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void BM_PeakMemoryOfRefresh(benchmark::State& state)
{
    constexpr int kFiles = 8;
    const std::vector<std::int64_t> sizes{std::int64_t{1} << 30, 256 << 20, 1 << 20};
    std::vector<std::string> folders;
    std::vector<std::string> names;
    for (const std::int64_t size : sizes) {
        folders.push_back(bench::ListFolder(kFiles, size).toStdString());
        names.push_back(std::to_string(kFiles) + "x" + bench::SizeLabel(size).toStdString());
        // Into the page cache.
        bench::WaitForSuccess(bench::Spawn({REFRESH_LIST_ONCE, folders.back()}));
    }

    bench::Rounds rounds(names, "KiB");
    for (auto _ : state) {
        std::vector<double> peaks(sizes.size());
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const std::size_t i = (rounds.Count() + k) % sizes.size();
            const auto start = std::chrono::steady_clock::now();
            peaks[i] =
                static_cast<double>(bench::WaitForSuccess(bench::Spawn({REFRESH_LIST_ONCE, folders[i]})).ru_maxrss);
            if (i == 0)
                state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        rounds.Add(peaks);
    }
    rounds.Report(state);
}
BENCHMARK(BM_PeakMemoryOfRefresh)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
