// The file checksum against md5sum on the same file, both reading it from the page cache, in the
// same run. The peak resident set is reported after a small and a large file: it must not grow
// with the file.
#include "RatioReporter.h"
#include "engine/CMD5Checksum.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string BenchDir()
{
    const char* dir = std::getenv("QUILLET_BENCH_DIR");
    return dir ? dir : "/tmp";
}

// A file of that many MiB of pseudo-random bytes, made once and kept for later runs.
std::string FileOf(std::int64_t mebibytes)
{
    const std::string path = BenchDir() + "/quillet-bench-" + std::to_string(mebibytes) + "MiB.bin";
    QFile file(QString::fromStdString(path));
    if (file.size() != mebibytes << 20) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
        std::vector<std::uint32_t> chunk(1 << 18);
        std::uint32_t x = 2463534242u;
        for (std::int64_t i = 0; i < mebibytes; ++i) {
            for (auto& word : chunk) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                word = x;
            }
            file.write(reinterpret_cast<const char*>(chunk.data()), static_cast<qint64>(chunk.size() * 4));
        }
    }
    return path;
}

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ChecksumFile(benchmark::State& state)
{
    const std::string path = FileOf(state.range(0));
    (void)CMD5Checksum::ChecksumFile(QString::fromStdString(path)); // into the page cache
    for (auto _ : state)
        benchmark::DoNotOptimize(CMD5Checksum::ChecksumFile(QString::fromStdString(path)));
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
    state.counters["peak_rss_KiB"] = static_cast<double>(PeakResidentKiB());
}

void RunMd5sum(const std::string& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("md5sum"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "md5sum", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "md5sum failed\n");
        std::exit(1);
    }
}

void BM_Md5sum(benchmark::State& state)
{
    const std::string path = FileOf(state.range(0));
    RunMd5sum(path);
    for (auto _ : state)
        RunMd5sum(path);
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}

BENCHMARK(BM_ChecksumFile)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ChecksumFile)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Md5sum)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Pairs{{"BM_ChecksumFile/1024", "BM_Md5sum/1024"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
