#pragma once

// GNU coreutils' md5sum and its siblings (sha1sum, sha256sum, sha512sum, b2sum, ...) as the judges
// of the checksum files that Quillet writes and reads, and file names as raw bytes, which the tests
// need for names that are not UTF-8.

#include "platform/FileSystemPath.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace md5sumtool {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program in the folder, in the C locale so that the tools' messages are their English ones.
inline Run Program(const QString& workingDirectory, const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "did not finish: " << program.toStdString() << ' ' << arguments.join(u' ').toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Runs a shell command in the folder, as Program does. The shell is there for globs: they hand the
// tools names as bytes, which no QString can.
inline Run Shell(const QString& workingDirectory, const QString& command)
{
    return Program(workingDirectory, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
}

// One line of `md5sum -c` output: the name as printed and the verdict, "OK", "FAILED" or "FAILED
// open or read". md5sum 9.1 escapes a printed name only when it holds a line feed, and then marks
// the line with a leading backslash, which a name may also start with: Names() gives both readings.
struct CheckLine {
    QByteArray printed;
    QByteArray verdict;

    [[nodiscard]] QList<QByteArray> Names() const;
    [[nodiscard]] bool Matches(const QByteArray& name) const { return Names().contains(name); }
};

struct Check {
    Run run;
    std::vector<CheckLine> lines;
    // From the closing warning; 0 without one.
    int improperlyFormatted = 0;
    bool noProperlyFormattedLine = false;
};

inline QByteArray UnescapeOutputName(QByteArrayView escaped)
{
    QByteArray name;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 1 < escaped.size()) {
            const char next = escaped[++i];
            name += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            name += escaped[i];
        }
    }
    return name;
}

inline QList<QByteArray> CheckLine::Names() const
{
    QList<QByteArray> names{printed};
    if (printed.startsWith('\\'))
        names.append(UnescapeOutputName(QByteArrayView(printed).sliced(1)));
    return names;
}

// Runs `<tool> -c` (md5sum, sha256sum, b2sum, ...) on the checksum file from the given folder,
// against which the tool resolves relative names. The tools share md5sum's output.
inline Check CheckWithTool(const QString& tool, const QString& workingDirectory, const QString& checksumFile)
{
    Check check;
    check.run = Shell(workingDirectory, QStringLiteral("%1 -c -- '%2'").arg(tool, checksumFile));
    const QList<QByteArray> outLines = check.run.out.split('\n');
    for (const QByteArray& line : outLines) {
        if (line.isEmpty())
            continue;
        CheckLine parsed;
        for (const char* verdict : {": FAILED open or read", ": FAILED", ": OK"}) {
            if (line.endsWith(verdict)) {
                parsed.verdict = QByteArray(verdict).mid(2);
                parsed.printed = line.first(line.size() - qsizetype(qstrlen(verdict)));
                break;
            }
        }
        EXPECT_FALSE(parsed.verdict.isEmpty())
            << "unexpected " << tool.toStdString() << " output: " << line.toStdString();
        check.lines.push_back(parsed);
    }
    const QString err = QString::fromLocal8Bit(check.run.err);
    const QRegularExpressionMatch warning =
        QRegularExpression(QStringLiteral("WARNING: (\\d+) lines? (is|are) improperly formatted")).match(err);
    if (warning.hasMatch())
        check.improperlyFormatted = warning.captured(1).toInt();
    check.noProperlyFormattedLine = err.contains(QStringLiteral("no properly formatted checksum lines found"));
    return check;
}

inline Check CheckWithMd5sum(const QString& workingDirectory, const QString& checksumFile)
{
    return CheckWithTool(QStringLiteral("md5sum"), workingDirectory, checksumFile);
}

// Makes a file whose name is the given bytes, in a folder given as bytes.
inline void WriteRawNamedFile(const QByteArray& path, const QByteArray& content)
{
    WriteFile(DecodeFileName(path), content);
}

}  // namespace md5sumtool
