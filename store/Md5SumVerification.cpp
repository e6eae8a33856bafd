#include "store/Md5SumVerification.h"

#include "engine/CMD5Checksum.h"

#include <cerrno>
#include <cstddef>
#include <string>

QString Md5SumBaseDirectory(const QString& checksumFilePath)
{
    const qsizetype slash = checksumFilePath.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return checksumFilePath.left(slash);
}

QString ResolveMd5SumPath(const QString& name, const QString& baseDirectory)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return name;
    if (baseDirectory.endsWith(u'/'))
        return baseDirectory + name;
    return baseDirectory + u'/' + name;
}

Md5SumResult VerifyMd5SumEntry(const Md5SumEntry& entry, const QString& baseDirectory)
{
    Md5SumResult result;
    try {
        const std::string checksum = CMD5Checksum::ChecksumFile(ResolveMd5SumPath(entry.path, baseDirectory));
        result.actual = QString::fromLatin1(checksum.data(), static_cast<qsizetype>(checksum.size()));
    } catch (const CFileException& error) {
        const bool gone = error.m_lOsError == ENOENT || error.m_lOsError == ENOTDIR;
        result.verdict = gone ? Md5SumVerdict::Missing : Md5SumVerdict::Unreadable;
        result.error = error;
        return result;
    }
    const bool same = QString::compare(entry.expected, result.actual, Qt::CaseInsensitive) == 0;
    result.verdict = same ? Md5SumVerdict::Match : Md5SumVerdict::Mismatch;
    return result;
}

Md5SumReport AggregateMd5SumResults(const Md5SumDocument& document, const std::vector<Md5SumResult>& results)
{
    Md5SumReport report;
    report.malformed = document.malformed;
    for (std::size_t i = 0; i < document.entries.size(); ++i) {
        const Md5SumResult& result = results.at(i);
        switch (result.verdict) {
        case Md5SumVerdict::Match:
            ++report.matched;
            continue;
        case Md5SumVerdict::Mismatch:
            ++report.mismatched;
            break;
        case Md5SumVerdict::Missing:
            ++report.missing;
            break;
        case Md5SumVerdict::Unreadable:
            ++report.unreadable;
            break;
        }
        report.problems.push_back({document.entries[i], result});
    }
    return report;
}

Md5SumReport VerifyMd5SumDocument(const Md5SumDocument& document, const QString& baseDirectory)
{
    std::vector<Md5SumResult> results;
    results.reserve(document.entries.size());
    for (const Md5SumEntry& entry : document.entries)
        results.push_back(VerifyMd5SumEntry(entry, baseDirectory));
    return AggregateMd5SumResults(document, results);
}
