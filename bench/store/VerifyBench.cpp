// The check of a checksum file naming 1,000 files of 1 MiB, by Quillet's code against `md5sum -c`
// over the same checksum file, both reading the files from the page cache, in the same run.
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "engine/CMD5Checksum.h"
#include "platform/WholeFileWrite.h"
#include "store/Md5SumFile.h"
#include "store/Md5SumVerification.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kFileSize = 1 << 20;

// A checksum file naming the benchmark's files of 1 MiB by absolute path, made once and kept beside
// them; every file it names is read once before it is handed out, so that both sides read from the
// page cache from their first measured pass on.
QString WarmChecksumFile(int count)
{
    static QString warmed;
    if (warmed.isEmpty()) {
        const std::vector<QString> files = bench::FileSet(count, kFileSize);
        const QString checksumFile = bench::BenchDir() + QStringLiteral("/quillet-verify-%1x1MiB.md5").arg(count);
        if (!QFile::exists(checksumFile)) {
            QByteArray lines;
            for (const QString& path : files)
                lines += FormatMd5SumLine(QString::fromStdString(CMD5Checksum::ChecksumFile(path)), path);
            WriteWholeFile(checksumFile, lines);
        }
        static_cast<void>(VerifyChecksumDocument(ReadChecksumFile(checksumFile), ChecksumFileBaseDirectory(checksumFile)));
        warmed = checksumFile;
    }
    return warmed;
}

void BM_VerifyChecksumFile(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString checksumFile = WarmChecksumFile(count);
    for (auto _ : state) {
        const ChecksumFileDocument document = ReadChecksumFile(checksumFile);
        const ChecksumFileReport report = VerifyChecksumDocument(document, ChecksumFileBaseDirectory(checksumFile));
        if (report.matched != count)
            state.SkipWithError("not every file matched");
    }
    state.SetBytesProcessed(state.iterations() * count * kFileSize);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Md5sumCheck(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string checksumFile = QFile::encodeName(WarmChecksumFile(count)).toStdString();
    for (auto _ : state)
        bench::WaitForSuccess(bench::Spawn({"md5sum", "-c", "--quiet", checksumFile}));
    state.SetBytesProcessed(state.iterations() * count * kFileSize);
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_VerifyChecksumFile)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Md5sumCheck)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
