// The walk of 「フォルダーを追加...」 (ListFolderFiles) through a chain of 100,000 folders, one inside
// the other, with a file at the bottom, against `find -type f` over the same folders, in rounds
// (Rounds.h): the time of each and the peak resident memory of the process that walks. Ours walks in
// a process of its own, forked from this one, so that its peak is its own; the chain lies under
// $QUILLET_BENCH_DIR and is made once (a chain this deep cannot be removed by path).
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "RatioReporter.h"
#include "Rounds.h"
#include "engine/FolderFiles.h"
#include "engine/WorkProgress.h"
#include "platform/FileDescriptor.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The chain of folders "d" under the folder, with the file "f" at the bottom; made unless the
// mark of a complete chain is there.
QString DeepChain(int depth)
{
    const QString top = bench::BenchDir() + QStringLiteral("/quillet-deep-%1").arg(depth);
    const QString complete = top + QStringLiteral(".complete");
    if (QFile::exists(complete))
        return top;
    if (!QDir().mkpath(top))
        bench::Fail(QStringLiteral("cannot make %1").arg(top));
    FileDescriptor fd(::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; level < depth && fd.get() >= 0; ++level) {
        if (::mkdirat(fd.get(), "d", 0700) != 0 && errno != EEXIST)
            bench::Fail(QStringLiteral("cannot make level %1").arg(level));
        fd = FileDescriptor(::openat(fd.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    const FileDescriptor file(::openat(fd.get(), "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    if (file.get() < 0)
        bench::Fail(QStringLiteral("cannot make the file at the bottom"));
    WriteFile(complete, "");
    return top;
}

void BM_WalkDeepFolders(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    const QString top = DeepChain(depth);
    const std::string native = QFile::encodeName(top).toStdString();

    bench::Rounds seconds({"walk", "find"}, "s");
    bench::Rounds peaks({"walk", "find"}, "KiB", "peak");
    for (auto _ : state) {
        std::vector<double> time(2);
        std::vector<double> peak(2);
        for (std::size_t k = 0; k < 2; ++k) {
            const std::size_t i = (seconds.Count() + k) % 2;
            const auto start = std::chrono::steady_clock::now();
            rusage usage{};
            if (i == 0) {
                const pid_t child = ::fork();
                if (child == 0) {
                    WorkProgress progress;
                    const FolderFiles found = ListFolderFiles(top, progress);
                    ::_exit(found.m_files.size() == 1 && found.m_failures.empty() ? 0 : 1);
                }
                int status = 0;
                if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    state.SkipWithError("the walk did not find the one file");
            } else {
                usage = bench::WaitForSuccess(bench::Spawn({"find", native, "-type", "f"}));
            }
            time[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            peak[i] = static_cast<double>(usage.ru_maxrss);
        }
        state.SetIterationTime(time[0]);
        seconds.Add(time);
        peaks.Add(peak);
    }
    seconds.Report(state);
    peaks.Report(state);
}
BENCHMARK(BM_WalkDeepFolders)
    ->ArgName("depth")
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
