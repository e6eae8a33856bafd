// The check of a checksum file naming 1,000 files of 1 MiB, by Quillet's code against the tool of
// the same digest over the same checksum file, both reading the files from the page cache: an
// md5sum file against `md5sum -c`, and a SHA256SUMS written by sha256sum against `sha256sum -c`,
// timed in rounds (Rounds.h).
#include "BenchFiles.h"
#include "ChildProcess.h"
#include "Rounds.h"
#include "checksumfile/ChecksumFile.h"
#include "checksumfile/ChecksumFileVerification.h"
#include "engine/FileChecksum.h"
#include "engine/WorkProgress.h"
#include "platform/WholeFileWrite.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kFileSize = 1 << 20;

ChecksumFileReport Verify(const QString& checksumFile)
{
    WorkProgress progress;
    const ChecksumFileDocument document = ReadChecksumFile(checksumFile, progress);
    return VerifyChecksumDocument(document, ChecksumFileBaseDirectory(checksumFile), progress);
}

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
                lines += FormatMd5SumLine(ComputeFileDigest(path, DigestKind::Md5, nullptr).m_text, path);
            WriteWholeFile(checksumFile, lines);
        }
        static_cast<void>(Verify(checksumFile));
        warmed = checksumFile;
    }
    return warmed;
}

// The same files in a SHA256SUMS that sha256sum writes, made once and kept beside them.
QString Sha256Sums(int count)
{
    const std::vector<QString> files = bench::FileSet(count, kFileSize);
    const QString checksumFile = bench::BenchDir() + QStringLiteral("/quillet-verify-%1x1MiB.SHA256SUMS").arg(count);
    if (!QFile::exists(checksumFile)) {
        QProcess sha256sum;
        sha256sum.setStandardOutputFile(checksumFile + QStringLiteral(".part"));
        sha256sum.start(QStringLiteral("sha256sum"), QStringList(files.begin(), files.end()));
        if (!sha256sum.waitForFinished(-1) || sha256sum.exitCode() != 0)
            return {};
        QFile::rename(checksumFile + QStringLiteral(".part"), checksumFile);
    }
    return checksumFile;
}

void BM_VerifyChecksumFile(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString checksumFile = WarmChecksumFile(count);
    for (auto _ : state) {
        if (Verify(checksumFile).matched != count)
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

// Ours and `sha256sum -c` one right after the other in each round. Wall time is the figure;
// processor time says how much work each did (ours on one thread per core, sha256sum on one).
void BM_VerifySha256Sums(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    static_cast<void>(WarmChecksumFile(count));
    const QString checksumFile = Sha256Sums(count);
    if (checksumFile.isEmpty()) {
        state.SkipWithError("sha256sum could not write the checksum file");
        return;
    }
    const std::string native = QFile::encodeName(checksumFile).toStdString();
    bool allMatched = true;
    const std::vector<std::string> names{"verify", "sha256sum_c"};
    const std::vector<bench::Operation> operations{[&] {
                                                       const double before = bench::OwnProcessorSeconds();
                                                       allMatched = allMatched && Verify(checksumFile).matched == count;
                                                       return bench::OwnProcessorSeconds() - before;
                                                   },
                                                   [&] {
                                                       return bench::ProcessorSecondsOf(bench::WaitForSuccess(
                                                           bench::Spawn({"sha256sum", "-c", "--quiet", native})));
                                                   }};
    bench::Rounds time(names, "s");
    bench::Rounds processor(names, "s", "cpu");
    for (auto _ : state) {
        const std::vector<bench::Cost> costs = bench::TimeRound(time.Count(), operations);
        time.Add({costs[0].seconds, costs[1].seconds});
        processor.Add({costs[0].processorSeconds, costs[1].processorSeconds});
        state.SetIterationTime(costs[0].seconds);
    }
    if (!allMatched)
        state.SkipWithError("not every file matched");
    time.Report(state);
    processor.Report(state);
    state.SetBytesProcessed(state.iterations() * count * kFileSize);
}

BENCHMARK(BM_VerifyChecksumFile)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Md5sumCheck)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_VerifySha256Sums)->Arg(1000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
