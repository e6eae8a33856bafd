// Loading and saving the settings file, as start-up and exit do: the time per path should stay the
// same from 10,000 to 100,000 paths; the save alone also at a million.
#include "store/ChecksumList.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

QByteArray SettingsWith(int count)
{
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("/home/user/Documents/project-%1/data/file-%2.bin").arg(i / 100).arg(i);
    return SettingsFileListing(paths);
}

// Writes a settings file of that many paths into a directory of its own (one per size, kept for
// the run) and returns its path.
QString UseSettingsWith(int paths)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    std::unique_ptr<QTemporaryDir>& dir = made[paths];
    if (!dir)
        dir = std::make_unique<QTemporaryDir>();
    const QString file = dir->filePath("Quillet.ini");
    WriteFile(file, SettingsWith(paths));
    return file;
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
    const QString settingsFile = UseSettingsWith(paths);
    for (auto _ : state) {
        ChecksumList list(settingsFile);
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
        const QString settingsFile = UseSettingsWith(paths);  // the previous iteration changed the file
        state.ResumeTiming();
        ChecksumList list(settingsFile);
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
    const QString settingsFile = UseSettingsWith(paths);
    for (auto _ : state) {
        ChecksumList list(settingsFile);
        list.LoadSettings();
        CheckCount(state, list, paths);
    }
    state.SetItemsProcessed(state.iterations() * paths);
}

// The save alone, as the exit runs it: the list written through a temporary file, synced, renamed.
void BM_Save(benchmark::State& state)
{
    const int paths = static_cast<int>(state.range(0));
    ChecksumList list(UseSettingsWith(paths));
    list.LoadSettings();
    CheckCount(state, list, paths);
    for (auto _ : state)
        list.SaveSettings();
    state.SetItemsProcessed(state.iterations() * paths);
}

BENCHMARK(BM_LoadAndSave)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadRemoveFirstAndSave)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Save)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Load)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
