#pragma once

#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstdint>

// The fixture of the list's tests: a folder of the test's own that goes away with everything in it,
// the settings file there, and files made there with a known last-write time.
class ListFolderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    [[nodiscard]] QString PathOf(const QString& name) const { return m_dir.filePath(name); }
    [[nodiscard]] QString IniPath() const { return PathOf(QStringLiteral("Quillet.ini")); }
    QString MakeFile(const QString& name, const QByteArray& content, std::int64_t modified = 1600000000) const
    {
        const QString path = PathOf(name);
        WriteFile(path, content);
        SetModifiedTime(path, modified);
        return path;
    }

    ScratchDir m_dir;
};
