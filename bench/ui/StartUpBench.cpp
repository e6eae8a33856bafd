// From the start of the real program to its first window on screen. quillet runs on a virtual X
// display of this benchmark's own (Xvfb), started as <folder>/quillet so that its list is the
// settings file in that folder. The time runs from just before the process is started to the
// moment the X server reports a top-level window of quillet mapped, that is on screen, and to the
// first drawing into it (the Damage extension's first report of its contents). The first window
// is the progress window (「読み込み中」) when reading the list takes longer than a moment, else
// the main window ("Quillet").
// Rounds (Rounds.h) compare a list of many small files, and a list of one large file, with an
// empty list, whose figure is what starting the program costs in any case.
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "RatioReporter.h"
#include "Rounds.h"
#include "ui/VirtualDisplay.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <csignal>
#include <unistd.h>

namespace {

using bench::Clock;
using bench::Display;
using bench::ProgramFolder;
using bench::VirtualDisplay;

// Starts quillet from the folder, waits for its first window, then asks it to end (it saves the
// list, which it read unchanged) and waits for that.
VirtualDisplay::Shown StartAndShow(const QString& folder, const std::vector<QString>& paths)
{
    // Its last run saved the list; written again so that every run starts from the same file.
    bench::WriteSettingsFile(folder, paths);
    VirtualDisplay& display = Display();
    const std::string program = QFile::encodeName(folder + QStringLiteral("/quillet")).toStdString();
    const Clock::time_point start = Clock::now();
    const pid_t pid = bench::Spawn({program});
    const VirtualDisplay::Shown shown = display.WaitForWindow(start, pid, {"Quillet", "読み込み中"});
    ::kill(pid, SIGTERM);
    bench::WaitForSuccess(pid);
    return shown;
}

void BM_StartUpToFirstWindow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::int64_t size = state.range(1);
    const std::vector<QString> paths = bench::FileSet(count, size);
    const QString listed = ProgramFolder(QStringLiteral("%1x%2").arg(count).arg(bench::SizeLabel(size)), paths);
    const QString empty = ProgramFolder(QStringLiteral("empty"), {});
    bench::UseDisplayForPrograms();
    // Once each untimed: the program, its libraries and the files into the page cache.
    bench::RunMd5sum(bench::NativePaths(paths));
    StartAndShow(listed, paths);
    StartAndShow(empty, {});

    bench::Rounds mapped({"listed", "empty"}, "s", "mapped");
    bench::Rounds drawn({"listed", "empty"}, "s", "drawn");
    for (auto _ : state) {
        std::vector<VirtualDisplay::Shown> shown(2);
        for (std::size_t k = 0; k < 2; ++k) {
            const std::size_t i = (mapped.Count() + k) % 2;
            shown[i] = i == 0 ? StartAndShow(listed, paths) : StartAndShow(empty, {});
        }
        state.SetIterationTime(shown[0].mappedSeconds);
        mapped.Add({shown[0].mappedSeconds, shown[1].mappedSeconds});
        drawn.Add({shown[0].drawnSeconds, shown[1].drawnSeconds});
    }
    mapped.Report(state);
    drawn.Report(state);
}
BENCHMARK(BM_StartUpToFirstWindow)
    ->ArgNames({"files", "bytes"})
    ->Args({100000, 4096})
    ->Args({1, std::int64_t{2} << 30})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
