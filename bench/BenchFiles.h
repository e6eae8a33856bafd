#pragma once

// The data files of the benchmarks: sets of files of pseudo-random bytes, and settings files that
// list them. They lie under $QUILLET_BENCH_DIR (default /tmp), are made once and kept for later runs:
// a file whose size is right is taken as it is.
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace bench {

[[noreturn]] inline void Fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

inline QString BenchDir()
{
    const QString dir = qEnvironmentVariable("QUILLET_BENCH_DIR");
    return dir.isEmpty() ? QStringLiteral("/tmp") : dir;
}

// "4KiB", "1MiB", "2048MiB": how folders and lists name a file size.
inline QString SizeLabel(std::int64_t bytes)
{
    constexpr std::int64_t kMiB = 1 << 20;
    if (bytes % kMiB == 0)
        return QStringLiteral("%1MiB").arg(bytes / kMiB);
    if (bytes % 1024 == 0)
        return QStringLiteral("%1KiB").arg(bytes / 1024);
    return QStringLiteral("%1B").arg(bytes);
}

// A file of that size, its bytes from a xorshift generator started at the seed; written unless a
// file of that size is already there.
inline void MakeFile(const QString& path, std::int64_t size, std::uint32_t seed)
{
    QFile file(path);
    if (file.exists() && file.size() == size)
        return;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write %1").arg(path));
    std::uint32_t x = seed | 1U;
    QByteArray chunk(static_cast<qsizetype>(std::min<std::int64_t>(size, 1 << 20)), Qt::Uninitialized);
    for (std::int64_t left = size; left > 0;) {
        const auto n = static_cast<qsizetype>(std::min<std::int64_t>(left, chunk.size()));
        for (qsizetype i = 0; i < n; i += 4) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            std::memcpy(chunk.data() + i, &x, static_cast<std::size_t>(std::min<qsizetype>(4, n - i)));
        }
        if (file.write(chunk.constData(), n) != n)
            Fail(QStringLiteral("cannot write %1").arg(path));
        left -= n;
    }
}

// The first count files of the given size in the folder that holds all benchmark files of that size
// (quillet-bench-4KiB/file-000000.bin, ...); the lists of different lengths share them.
inline std::vector<QString> FileSet(int count, std::int64_t size)
{
    const QString folder = BenchDir() + QStringLiteral("/quillet-bench-") + SizeLabel(size);
    if (!QDir().mkpath(folder))
        Fail(QStringLiteral("cannot make %1").arg(folder));
    std::vector<QString> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + QStringLiteral("/file-%1.bin").arg(i, 6, 10, QLatin1Char('0')));
        MakeFile(paths.back(), size, 2463534242U + static_cast<std::uint32_t>(i) * 2654435761U);
    }
    return paths;
}

// Writes a settings file (Quillet.ini) listing the paths into the folder, replacing any there.
inline void WriteSettingsFile(const QString& folder, const std::vector<QString>& paths)
{
    if (!QDir().mkpath(folder))
        Fail(QStringLiteral("cannot make %1").arg(folder));
    WriteFile(folder + QStringLiteral("/Quillet.ini"), SettingsFileListing(QStringList(paths.begin(), paths.end())));
}

// A folder of its own whose settings file lists FileSet(count, size)
// (quillet-bench-list-10000x4KiB/Quillet.ini), written once per process.
inline QString ListFolder(int count, std::int64_t size)
{
    static std::map<std::pair<int, std::int64_t>, QString> written;
    QString& folder = written[{count, size}];
    if (folder.isEmpty()) {
        const QString name = QStringLiteral("/quillet-bench-list-%1x%2").arg(count).arg(SizeLabel(size));
        WriteSettingsFile(BenchDir() + name, FileSet(count, size));
        folder = BenchDir() + name;
    }
    return folder;
}

}  // namespace bench
