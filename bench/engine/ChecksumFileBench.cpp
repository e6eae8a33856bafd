// The file checksum against md5sum on the same file, both reading it from the page cache, in the
// same run. The peak resident set is reported after a small and a large file: it must not grow
// with the file.
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "RatioReporter.h"
#include "engine/FileChecksum.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <sys/resource.h>

namespace {

// A file of that many MiB, made once and kept for later runs (BenchFiles.h).
QString FileOf(std::int64_t mebibytes)
{
    return bench::FileSet(1, mebibytes << 20).front();
}

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ChecksumFile(benchmark::State& state)
{
    const QString path = FileOf(state.range(0));
    (void)ComputeFileDigest(path, DigestKind::Md5, nullptr);  // into the page cache
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeFileDigest(path, DigestKind::Md5, nullptr));
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
    state.counters["peak_rss_KiB"] = static_cast<double>(PeakResidentKiB());
}

void BM_Md5sum(benchmark::State& state)
{
    const std::vector<std::string> path = bench::NativePaths({FileOf(state.range(0))});
    bench::RunMd5sum(path);
    for (auto _ : state)
        bench::RunMd5sum(path);
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}

BENCHMARK(BM_ChecksumFile)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ChecksumFile)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Md5sum)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, RatioReporter::Pairs{{"BM_ChecksumFile/1024", "BM_Md5sum/1024"}});
}
