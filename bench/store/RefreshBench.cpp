// A refresh of 10,000 small files against md5sum over the same files, both reading from the page
// cache, in the same run. md5sum runs as one process over all the files, its output discarded.
#include "store/ChecksumList.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kFileSize = 4096;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// That many files of pseudo-random bytes, made once for the run.
const std::vector<QString>& SmallFiles(int count)
{
    static QTemporaryDir dir;
    static std::vector<QString> paths;
    if (static_cast<int>(paths.size()) == count)
        return paths;
    if (!dir.isValid())
        Fail("cannot make a directory for the files");
    paths.clear();
    std::uint32_t x = 2463534242U;
    QByteArray content(kFileSize, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        for (char& byte : content) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            byte = static_cast<char>(x);
        }
        paths.push_back(dir.filePath(QStringLiteral("file-%1.bin").arg(i, 5, 10, QLatin1Char('0'))));
        QFile file(paths.back());
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != kFileSize)
            Fail("cannot write a file");
    }
    return paths;
}

void BM_Refresh(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ChecksumList list;
    for (const QString& path : SmallFiles(count))
        list.AddPath(path);
    for (auto _ : state) {
        list.Refresh();
        if (list.GetCount() != count)
            state.SkipWithError("files were dropped");
    }
    state.SetBytesProcessed(state.iterations() * count * kFileSize);
    state.SetItemsProcessed(state.iterations() * count);
}

void RunMd5sum(const std::vector<std::string>& paths)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("md5sum"));
    for (const std::string& path : paths)
        argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "md5sum", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("md5sum failed");
}

void BM_Md5sum(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> paths;
    for (const QString& path : SmallFiles(count))
        paths.push_back(QFile::encodeName(path).toStdString());
    RunMd5sum(paths);
    for (auto _ : state)
        RunMd5sum(paths);
    state.SetBytesProcessed(state.iterations() * count * kFileSize);
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_Refresh)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Md5sum)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
