// The check of a checksum file naming 1,000 files of 1 MiB, by Quillet's code against `md5sum -c`
// over the same checksum file, both reading the files from the page cache, in the same run.
#include "engine/CMD5Checksum.h"
#include "platform/WholeFileWrite.h"
#include "store/Md5SumFile.h"
#include "store/Md5SumVerification.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr qint64 kFileSize = 1 << 20;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// The folder of the files and the checksum file naming them by absolute path, made once and kept
// for later runs in $QUILLET_BENCH_DIR (default /tmp).
QString ChecksumFileOf(int count)
{
    const char* base = std::getenv("QUILLET_BENCH_DIR");
    const QString folder = QStringLiteral("%1/quillet-verify-%2x1MiB").arg(QString::fromLocal8Bit(base ? base : "/tmp")).arg(count);
    if (!QDir().mkpath(folder))
        Fail("cannot make the folder for the files");
    const QString checksumFile = folder + QStringLiteral("/files.md5");
    if (QFile::exists(checksumFile))
        return checksumFile;

    QByteArray content(kFileSize, Qt::Uninitialized);
    QByteArray lines;
    std::uint32_t x = 2463534242U;
    for (int i = 0; i < count; ++i) {
        for (char& byte : content) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            byte = static_cast<char>(x);
        }
        const QString path = folder + QStringLiteral("/file-%1.bin").arg(i, 4, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != kFileSize)
            Fail("cannot write a file");
        file.close();
        lines += FormatMd5SumLine(QString::fromStdString(CMD5Checksum::ChecksumFile(path)), path);
    }
    WriteWholeFile(checksumFile, lines);
    return checksumFile;
}

// The checksum file, with every file it names read once, so that both sides read from the page
// cache from their first measured pass on.
QString WarmChecksumFile(int count)
{
    static QString warmed;
    if (warmed.isEmpty()) {
        const QString checksumFile = ChecksumFileOf(count);
        static_cast<void>(VerifyMd5SumDocument(ReadMd5SumFile(checksumFile), Md5SumBaseDirectory(checksumFile)));
        warmed = checksumFile;
    }
    return warmed;
}

void BM_VerifyChecksumFile(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString checksumFile = WarmChecksumFile(count);
    for (auto _ : state) {
        const Md5SumDocument document = ReadMd5SumFile(checksumFile);
        const Md5SumReport report = VerifyMd5SumDocument(document, Md5SumBaseDirectory(checksumFile));
        if (report.matched != count)
            state.SkipWithError("not every file matched");
    }
    state.SetBytesProcessed(state.iterations() * count * kFileSize);
    state.SetItemsProcessed(state.iterations() * count);
}

void RunMd5sumCheck(const std::string& checksumFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("md5sum"), const_cast<char*>("-c"), const_cast<char*>("--quiet"),
                    const_cast<char*>(checksumFile.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "md5sum", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("md5sum -c failed");
}

void BM_Md5sumCheck(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string checksumFile = QFile::encodeName(WarmChecksumFile(count)).toStdString();
    for (auto _ : state)
        RunMd5sumCheck(checksumFile);
    state.SetBytesProcessed(state.iterations() * count * kFileSize);
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_VerifyChecksumFile)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Md5sumCheck)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
