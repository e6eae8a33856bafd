// A list of a million small files, the way a user meets it: the real program started on it (on the
// benchmark's virtual display), from the start to its main window ("Quillet", shown once every
// listed file is read and compared with what the last run saw of it), then ended with SIGTERM, which
// saves the list with what this run saw. Per round:
// - start to the main window, against `xargs -0 -P2 md5sum` reading the same files (two md5sum
//   processes at a time, as many paths each as fit on a command line);
// - SIGTERM to the end of the process, and the end of the save to the end of the process: the
//   save ends with the rename of the new settings file, which stamps its change time;
// - the process's peak resident memory (ru_maxrss) per listed file.
// The files, the program and its libraries are read once before the rounds, so they come from the
// page cache.
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "Rounds.h"
#include "ui/VirtualDisplay.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <csignal>
#include <ctime>
#include <sys/stat.h>

namespace {

using bench::Clock;

struct ListRun {
    double toMainWindow = 0;
    double sigtermToExit = 0;
    double saveToExit = 0;
    double peakBytesPerFile = 0;
};

double SecondsOf(const timespec& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// From a list of paths alone (pathsOnly), as a list saved before values were stored holds them;
// otherwise from the list the last run saved, with what was seen of each file, as a user's list is.
ListRun RunOnList(const QString& folder, const std::vector<QString>& paths, bool pathsOnly)
{
    if (pathsOnly)
        bench::WriteSettingsFile(folder, paths);
    const QString settings = folder + QStringLiteral("/Quillet.ini");
    const std::string program = QFile::encodeName(folder + QStringLiteral("/quillet")).toStdString();
    ListRun run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = bench::Spawn({program});
    run.toMainWindow = bench::Display().WaitForWindow(start, pid, {"Quillet"}, std::chrono::minutes(10)).mappedSeconds;

    const Clock::time_point asked = Clock::now();
    ::kill(pid, SIGTERM);
    const rusage usage = bench::WaitForSuccess(pid);
    const Clock::time_point ended = Clock::now();
    timespec endedOnClock{};
    ::clock_gettime(CLOCK_REALTIME, &endedOnClock);
    struct stat saved {};
    if (::stat(QFile::encodeName(settings).constData(), &saved) != 0)
        bench::Fail(QStringLiteral("no %1 after the run").arg(settings));
    run.sigtermToExit = std::chrono::duration<double>(ended - asked).count();
    run.saveToExit = SecondsOf(endedOnClock) - SecondsOf(saved.st_ctim);
    run.peakBytesPerFile = static_cast<double>(usage.ru_maxrss) * 1024.0 / static_cast<double>(paths.size());
    return run;
}

double RunXargsMd5sum(const QString& pathList)
{
    const Clock::time_point start = Clock::now();
    bench::WaitForSuccess(
        bench::Spawn({"xargs", "-0", "-P2", "-a", QFile::encodeName(pathList).toStdString(), "md5sum"}));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LargeList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::int64_t size = state.range(1);
    const std::vector<QString> paths = bench::FileSet(count, size);
    const QString folder = bench::ProgramFolder(QStringLiteral("%1x%2").arg(count).arg(bench::SizeLabel(size)), paths);
    const QString pathList = folder + QStringLiteral("/paths.nul");
    QByteArray names;
    for (const QString& path : paths)
        names += QFile::encodeName(path) + '\0';
    WriteFile(pathList, names);
    bench::UseDisplayForPrograms();
    // Once each untimed: the files, the program and its libraries into the page cache, and the
    // values of every file into the list.
    RunXargsMd5sum(pathList);
    RunOnList(folder, paths, true);

    bench::Rounds startUp({"main_window", "xargs_P2_md5sum"}, "s");
    bench::Rounds sigterm({"sigterm_to_exit"}, "s");
    bench::Rounds afterSave({"save_to_exit"}, "s");
    bench::Rounds memory({"peak_per_file"}, "B");
    for (auto _ : state) {
        ListRun run;
        double reference = 0;
        if (startUp.Count() % 2 == 0) {
            run = RunOnList(folder, paths, false);
            reference = RunXargsMd5sum(pathList);
        } else {
            reference = RunXargsMd5sum(pathList);
            run = RunOnList(folder, paths, false);
        }
        state.SetIterationTime(run.toMainWindow);
        startUp.Add({run.toMainWindow, reference});
        sigterm.Add({run.sigtermToExit});
        afterSave.Add({run.saveToExit});
        memory.Add({run.peakBytesPerFile});
    }
    startUp.Report(state);
    sigterm.Report(state);
    afterSave.Report(state);
    memory.Report(state);
}
BENCHMARK(BM_LargeList)
    ->ArgNames({"files", "bytes"})
    ->Args({1000000, 4096})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
