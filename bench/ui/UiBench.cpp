#include "BenchFiles.h"
#include "ChildProcess.h"
#include "Rounds.h"
#include "TickGapProbe.h"
#include "engine/ComputeChecksums.h"
#include "engine/WorkProgress.h"
#include "store/ChecksumList.h"
#include "tests/support/TestFiles.h"
#include "ui/BackgroundWork.h"
#include "ui/CControlDlg.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/CQuilletDlg.h"
#include "ui/WindowCommands.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A settings file listing the paths, in the folder the list is opened on.
void WriteSettings(const QTemporaryDir& dir, const QStringList& paths)
{
    WriteFile(dir.filePath(QStringLiteral("Quillet.ini")), SettingsFileListing(paths));
}

// The list of the folder's settings file, loaded and refreshed as start-up does.
ChecksumList LoadList(const QString& folder)
{
    ChecksumList list = ChecksumList::Open(folder + QStringLiteral("/Quillet.ini"));
    WorkProgress progress;
    list.ApplyLoadRefresh(
        ComputeChecksums(list.GetPaths(), StatusFailure::GoneIsDropped, FailedFile::IsKept, progress));
    return list;
}

// 100,000 rows; the current row is the last one, whose path alone differs, so every rebuild walks
// all rows before it finds the row to select again and scrolls to the bottom.
void BM_RebuildListView(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString common = dir.filePath(QStringLiteral("a.txt"));
    const QString last = dir.filePath(QStringLiteral("b.txt"));
    WriteFile(common, "alpha");
    WriteFile(last, "bravo");
    QStringList paths(count - 1, common);
    paths.append(last);
    WriteSettings(dir, paths);
    ChecksumList checksums = LoadList(dir.path());
    if (checksums.GetCount() != count)
        qFatal("the list did not load");

    CControlDlg pane(checksums, WindowCommands());
    pane.show();
    if (!QTest::qWaitForWindowExposed(&pane))
        qFatal("the pane was not shown");
    CMD5MFCListCtrl& list = pane.List();
    list.SetSelectionMark(count - 1);
    const bool paint = state.range(1) != 0;

    for (auto _ : state) {
        pane.RebuildListView();
        if (paint)
            list.viewport()->repaint();
    }

    if (list.GetSelectionMark() != count - 1)
        state.SkipWithError("the current row was not selected again");
    state.counters["rows"] = list.GetItemCount();
}
BENCHMARK(BM_RebuildListView)
    ->ArgNames({"rows", "paint"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// 100,000 distinct files listed in an order of their own, in the main window as the user has it: a
// click on a column header (three clicks: ascending, descending, the list's own order) and a key
// typed in the filter field (a digit, then Backspace), each timed from the input's delivery through
// the window to the list's rows painted again. The rows shown are checked after each.
void BM_SortAndFilter(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool filter = state.range(1) != 0;
    QTemporaryDir dir;
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Neither the list's order nor the reverse of it sorts the paths.
        paths.append(dir.filePath(QStringLiteral("f%1.txt").arg((i * 7919) % count)));
        WriteFile(paths.back(), QByteArray::number(i));
    }
    WriteSettings(dir, paths);
    ChecksumList checksums = LoadList(dir.path());
    if (checksums.GetCount() != count)
        qFatal("the list did not load");

    CQuilletDlg window(checksums);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was not shown");
    CMD5MFCListCtrl& list = window.Pane().List();
    QHeaderView& header = *list.horizontalHeader();
    auto* field = window.Pane().findChild<QLineEdit*>(QStringLiteral("filterField"));
    if (field == nullptr)
        qFatal("no filter field");
    field->setFocus();
    // Paths with a 7 in their name, then all of them again.
    const int withSeven = static_cast<int>(std::ranges::count_if(
        paths, [](const QString& path) { return path.mid(path.lastIndexOf(u'/')).contains(u'7'); }));

    int step = 0;
    bool rowsRight = true;
    // The first input after the list was loaded also reads the keys of every row.
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (filter) {
            QTest::keyClick(window.windowHandle(), step % 2 == 0 ? Qt::Key_7 : Qt::Key_Backspace);
        } else {
            const int column = ChecksumTableModel::PathColumn;
            const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                            header.height() / 2);
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, header.viewport()->mapTo(&window, at));
        }
        list.viewport()->repaint();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
        const int expected = filter && step % 2 == 0 ? withSeven : count;
        rowsRight = rowsRight && list.GetItemCount() == expected && list.GetRecordCount() == count;
        ++step;
    }

    if (!rowsRight)
        state.SkipWithError("the rows shown were not the ones expected");
    if (filter && field->text().size() > 1)
        state.SkipWithError("the keys did not reach the filter field");
    state.counters["rows"] = list.GetRecordCount();
    state.counters["slowest_ms"] = slowest * 1000;
}
BENCHMARK(BM_SortAndFilter)
    ->ArgNames({"rows", "filter"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What start-up does once the command line is read: load and refresh the list, then make and show
// the main window, whose pane fills its rows as it shows.
void BM_StartUpToShownWindow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QStringList paths;
    QByteArray content(4096, '\0');
    for (int i = 0; i < count; ++i) {
        for (char& byte : content)
            byte = static_cast<char>(QRandomGenerator::global()->generate());
        paths.append(dir.filePath(QStringLiteral("file%1.bin").arg(i)));
        WriteFile(paths.back(), content);
    }
    WriteSettings(dir, paths);

    int rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ChecksumList checksums = LoadList(dir.path());
        std::optional<CQuilletDlg> window;
        window.emplace(checksums);
        window->show();
        if (!QTest::qWaitForWindowExposed(&*window))
            qFatal("the window was not shown");
        const auto shown = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        rows = window->Pane().List().GetItemCount();
    }

    if (rows != count)
        state.SkipWithError("the window did not show every listed file");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_StartUpToShownWindow)->ArgName("files")->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The largest stall of the user-interface thread while a click on 「再計算」 of the real window
// refreshes the list, against the same probe while md5sum reads the same files in another process
// (what the machine's load alone does to the probe), in rounds (Rounds.h). The files are read from
// the page cache. The stall includes everything the click does on that thread: showing the
// progress window, and rebuilding the rows at the end.
void BM_UiStallDuringRecalculate(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::int64_t size = state.range(1);
    const QString folder = bench::ListFolder(count, size);
    const std::vector<std::string> native = bench::NativePaths(bench::FileSet(count, size));
    // Loads and refreshes the list: every file is read into the page cache.
    ChecksumList checksums = LoadList(folder);
    if (checksums.GetCount() != count)
        qFatal("the list did not load");
    bench::RunMd5sum(native);

    std::optional<CQuilletDlg> window;
    window.emplace(checksums);
    window->show();
    if (!QTest::qWaitForWindowExposed(&*window))
        qFatal("the window was not shown");
    auto* const button = window->findChild<QPushButton*>(QStringLiteral("recalculateButton"));
    if (!button)
        qFatal("no recalculate button");

    TickGapProbe probe;
    bool sawEveryRecalculation = true;
    const auto recalculate = [&] {
        BackgroundWork& work = window->Pane().Work();
        probe.Start(&work);
        bool finished = false;
        const QMetaObject::Connection marker =
            QObject::connect(&work, &BackgroundWork::Finished, &*window, [&] { finished = true; });
        QTest::mouseClick(button, Qt::LeftButton);
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(marker);
        const double stall = probe.Stop();
        sawEveryRecalculation = sawEveryRecalculation && probe.SawBackgroundWork();
        return stall;
    };
    const auto md5sum = [&] {
        probe.Start();
        std::atomic<bool> done{false};
        std::jthread reader([&] {
            bench::RunMd5sum(native);
            done.store(true);
        });
        while (!done.load())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return probe.Stop();
    };

    bench::Rounds stalls({"recalculate", "md5sum"}, "ms", "stall");
    bench::Rounds times({"recalculate", "md5sum"}, "s");
    for (auto _ : state) {
        std::vector<double> stall(2);
        std::vector<double> seconds(2);
        for (std::size_t k = 0; k < 2; ++k) {
            const std::size_t i = (stalls.Count() + k) % 2;
            const auto start = std::chrono::steady_clock::now();
            stall[i] = i == 0 ? recalculate() : md5sum();
            seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(seconds[0]);
        stalls.Add(stall);
        times.Add(seconds);
    }

    if (!sawEveryRecalculation)
        state.SkipWithError("a click did not start the recalculation");
    if (window->Pane().List().GetItemCount() != count)
        state.SkipWithError("the window lost rows");
    stalls.Report(state);
    times.Report(state);
    window.reset();
}
BENCHMARK(BM_UiStallDuringRecalculate)
    ->ArgNames({"files", "bytes"})
    ->Args({100000, 4096})
    ->Args({1, std::int64_t{2} << 30})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
