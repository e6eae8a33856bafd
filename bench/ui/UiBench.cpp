#include "platform/AppEnvironment.h"
#include "store/ChecksumList.h"
#include "ui/CControlDlg.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/CQuilletDlg.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

namespace {

// A settings file listing the paths, in the folder the shared list is told to use.
void WriteSettings(const QTemporaryDir& dir, const QStringList& paths)
{
    QByteArray content = "[SYSTEM]\r\nITEMCOUNT=" + QByteArray::number(paths.size()) + "\r\n";
    for (qsizetype i = 0; i < paths.size(); ++i)
        content += "[ITEM" + QByteArray::number(i) + "]\r\nFILEPATH=" + paths[i].toUtf8() + "\r\n";
    QFile file(dir.filePath(QStringLiteral("Quillet.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the settings file");
}

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Loads the shared list afresh from the folder's settings file.
ChecksumList& LoadSharedList(const QTemporaryDir& dir)
{
    static_cast<void>(ChecksumList::ReleaseInstance());
    GetAppEnvironment()->m_settingsDir = dir.path();
    return *ChecksumList::GetInstance();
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
    if (LoadSharedList(dir).GetCount() != count)
        qFatal("the list did not load");

    CControlDlg pane;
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
    static_cast<void>(ChecksumList::ReleaseInstance());
}
BENCHMARK(BM_RebuildListView)
    ->ArgNames({"rows", "paint"})
    ->Args({100000, 0})
    ->Args({100000, 1})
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
    GetAppEnvironment()->m_settingsDir = dir.path();

    int rows = 0;
    for (auto _ : state) {
        static_cast<void>(ChecksumList::ReleaseInstance());
        const auto start = std::chrono::steady_clock::now();
        static_cast<void>(ChecksumList::GetInstance());
        std::optional<CQuilletDlg> window;
        window.emplace();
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
    static_cast<void>(ChecksumList::ReleaseInstance());
}
BENCHMARK(BM_StartUpToShownWindow)->ArgName("files")->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
