// Loading and saving the settings file, as start-up and exit do: the time per path should stay the
// same from 10,000 to 100,000 paths; the load alone and the save alone also at a million. Each
// record carries what was last seen of its file, as every record read in a run does (stored:1), or
// its path alone, as a list saved before values were stored holds it (stored:0).
#include "engine/FileChecksum.h"
#include "store/ChecksumList.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

QByteArray SettingsWith(int count)
{
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("/home/user/Documents/project-%1/data/file-%2.bin").arg(i / 100).arg(i);
    return SettingsFileListing(paths);
}

// A checksum as a read gives it, different for every record.
FileChecksum ReadOf(int i)
{
    CFileStatus status;
    status.m_size = 4096;
    status.m_mtime = CTime(1600000000 + i);
    status.m_mtimeNanoseconds = 123456789;
    return ComputedChecksum(QString::number(0x10000000 + i, 16).repeated(4).toStdString(), status);
}

// Writes a settings file of that many paths into a directory of its own (one per size and kind,
// kept for the run) and returns its path. With stored values, the program's own save writes them.
QString UseSettingsWith(int paths, bool stored = false)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<QTemporaryDir>> made;
    std::unique_ptr<QTemporaryDir>& dir = made[{paths, stored}];
    if (!dir)
        dir = std::make_unique<QTemporaryDir>();
    const QString file = dir->filePath("Quillet.ini");
    WriteFile(file, SettingsWith(paths));
    if (stored) {
        ChecksumList list(file);
        list.LoadSettings();
        std::vector<FileChecksum> reads;
        reads.reserve(static_cast<std::size_t>(paths));
        for (int i = 0; i < paths; ++i)
            reads.push_back(ReadOf(i));
        list.ApplyRefresh(std::move(reads));
        list.SaveSettings();
    }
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
    const QString settingsFile = UseSettingsWith(paths, true);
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
        const QString settingsFile = UseSettingsWith(paths, true);  // the previous iteration changed the file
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
    const QString settingsFile = UseSettingsWith(paths, state.range(1) != 0);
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
    ChecksumList list(UseSettingsWith(paths, state.range(1) != 0));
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
    ->ArgNames({"paths", "stored"})
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Load)
    ->ArgNames({"paths", "stored"})
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
