// The check of the largest checksum file a user can check (a SHA256SUMS of 972,592 lines naming
// 10 files, just under 64 MiB; VerifyChecksumFileOnce.cpp makes it) through the real window, in a
// process of its own, against `sha256sum -c` on the same file, in rounds (Rounds.h): the time from the
// command to the result window, the peak resident memory of each process, the longest stall of the
// window's thread against that of an idle window while sha256sum runs (what the machine's load
// alone does to it), and the time from a close request (what SIGTERM does) made during the check to
// the window's end.
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "Rounds.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void BM_VerifyLargestChecksumFile(benchmark::State& state)
{
    const bench::ChildRun made = bench::RunAndCapture({VERIFY_CHECKSUM_FILE_ONCE, "--make"});
    const std::string sums = made.out.substr(0, made.out.find('\n'));
    if (made.exitCode != 0 || sums.empty())
        bench::Fail(QStringLiteral("the checksum file was not made"));
    const std::string folder = QFileInfo(QString::fromStdString(sums)).path().toStdString();
    const std::string tool = "cd '" + folder + "' && exec sha256sum -c --quiet SHA256SUMS >/dev/null 2>&1";
    // Into the page cache, for both.
    static_cast<void>(bench::RunAndCapture({"sh", "-c", tool}));

    bench::Rounds seconds({"quillet", "sha256sum"}, "s");
    bench::Rounds peaks({"quillet", "sha256sum"}, "KiB", "peak");
    bench::Rounds stalls({"quillet", "idle window"}, "ms", "stall");
    bench::Rounds closes({"quillet"}, "s", "close");
    int listed = 0;
    for (auto _ : state) {
        std::vector<double> time(2);
        std::vector<double> peak(2);
        std::vector<double> stall(2);
        for (std::size_t k = 0; k < 2; ++k) {
            const std::size_t i = (seconds.Count() + k) % 2;
            if (i == 0) {
                const bench::ChildRun run = bench::RunAndCapture({VERIFY_CHECKSUM_FILE_ONCE, sums});
                std::istringstream(run.out) >> time[0] >> stall[0] >> listed;
                if (run.exitCode != 0)
                    state.SkipWithError("the check through the window failed");
                peak[0] = static_cast<double>(run.usage.ru_maxrss);
            } else {
                // An idle window beside it for ten seconds, well within sha256sum's run.
                std::thread idle([&] {
                    const bench::ChildRun run = bench::RunAndCapture({VERIFY_CHECKSUM_FILE_ONCE, "--idle", "10"});
                    stall[1] = std::stod(run.out);
                });
                const auto start = std::chrono::steady_clock::now();
                const bench::ChildRun run = bench::RunAndCapture({"sh", "-c", tool});
                time[1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                idle.join();
                // Half the lines do not match: sha256sum says so with 1.
                if (run.exitCode != 1)
                    state.SkipWithError("sha256sum -c did not find the lines that do not match");
                peak[1] = static_cast<double>(run.usage.ru_maxrss);
            }
        }
        state.SetIterationTime(time[0]);
        seconds.Add(time);
        peaks.Add(peak);
        stalls.Add(stall);
        // Asked to close two seconds into the check, while its files are read.
        const bench::ChildRun closed = bench::RunAndCapture({VERIFY_CHECKSUM_FILE_ONCE, sums, "2"});
        if (closed.exitCode != 0)
            state.SkipWithError("the window did not close");
        closes.Add({std::stod(closed.out)});
    }
    seconds.Report(state);
    peaks.Report(state);
    stalls.Report(state);
    closes.Report(state);
    state.counters["lines listed"] = listed;
}
BENCHMARK(BM_VerifyLargestChecksumFile)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
