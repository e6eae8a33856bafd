// Loading and saving the settings file, as start-up and exit do, at two sizes: the time per path
// should stay the same from 10,000 to 100,000 paths.
#include "platform/AppEnvironment.h"
#include "store/ChecksumList.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

QByteArray SettingsWith(int paths)
{
    QByteArray bytes = "[SYSTEM]\r\nITEMCOUNT=" + QByteArray::number(paths) + "\r\n";
    for (int i = 0; i < paths; ++i) {
        bytes += "[ITEM" + QByteArray::number(i) + "]\r\nFILEPATH=/home/user/Documents/project-"
                 + QByteArray::number(i / 100) + "/data/file-" + QByteArray::number(i) + ".bin\r\n";
    }
    return bytes;
}

// Writes a settings file of that many paths into a directory of its own (one per size, kept for
// the run) and points the list at it.
void UseSettingsWith(int paths)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    std::unique_ptr<QTemporaryDir>& dir = made[paths];
    if (!dir)
        dir = std::make_unique<QTemporaryDir>();
    const QByteArray bytes = SettingsWith(paths);
    QFile file(dir->filePath("Quillet.ini"));
    if (!dir->isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write the settings file\n");
        std::exit(1);
    }
    GetAppEnvironment()->m_settingsDir = dir->path();
}

void CheckCount(benchmark::State& state, const ChecksumList& list, int expected)
{
    if (list.GetCount() != expected)
        state.SkipWithError("the settings file did not load whole");
}

// An unchanged list: start-up followed by an exit without changes.
void BM_LoadAndSave(benchmark::State& state)
{
    const int paths = static_cast<int>(state.range(0));
    UseSettingsWith(paths);
    for (auto _ : state) {
        ChecksumList list;
        list.LoadSettings();
        CheckCount(state, list, paths);
        list.SaveSettings();
    }
    state.SetItemsProcessed(state.iterations() * paths);
}

// Removing the first record moves every path up one section, so every stored line is rewritten.
void BM_LoadRemoveFirstAndSave(benchmark::State& state)
{
    const int paths = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        UseSettingsWith(paths);   // the previous iteration changed the file
        state.ResumeTiming();
        ChecksumList list;
        list.LoadSettings();
        CheckCount(state, list, paths);
        list.RemoveAt(0);
        list.SaveSettings();
    }
    state.SetItemsProcessed(state.iterations() * paths);
}

void BM_Load(benchmark::State& state)
{
    const int paths = static_cast<int>(state.range(0));
    UseSettingsWith(paths);
    for (auto _ : state) {
        ChecksumList list;
        list.LoadSettings();
        CheckCount(state, list, paths);
    }
    state.SetItemsProcessed(state.iterations() * paths);
}

BENCHMARK(BM_LoadAndSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadRemoveFirstAndSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Load)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
