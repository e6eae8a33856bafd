/*
 * Writes each message to a file named by its index in a temporary folder, runs md5sum once over
 * all of them, and keeps the first 32 characters of each output line, which are the hexadecimal
 * digest, in the order the files were named.
 */
#include "ReferenceMd5.h"

#include "tests/support/Md5sumTool.h"
#include "tests/support/TestFiles.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

std::vector<std::string> ReferenceMd5(const std::vector<QByteArray>& messages)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    // "--" ends md5sum's options, so no file name can be read as one.
    QStringList arguments = {QStringLiteral("--")};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        arguments << QString::number(i);
        WriteFile(dir.filePath(arguments.back()), messages[i]);
    }
    const md5sumtool::Run md5sum = md5sumtool::Program(dir.path(), QStringLiteral("md5sum"), arguments);
    if (md5sum.exitCode != 0) {
        ADD_FAILURE() << "md5sum failed: " << md5sum.err.toStdString();
        return {};
    }

    // One line per file: 32 hexadecimal digits, two blanks, the name.
    std::vector<std::string> digests;
    for (const QByteArray& line : md5sum.out.split('\n')) {
        if (!line.isEmpty())
            digests.push_back(line.first(32).toStdString());
    }
    EXPECT_EQ(digests.size(), messages.size());
    return digests;
}
