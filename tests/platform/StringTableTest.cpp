/*
 * Checks that StringTable::LoadString reads a text by its numeric id from a JSON object file, and
 * gives an empty text for any entry or table that is missing, is not text, or cannot be parsed as
 * an object. It then checks that the built-in table holds entry 101.
 */
#include "platform/StringTable.h"
#include "res/QuilletResources.h"

#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(StringTable, shouldGiveTheStringOrTheEmptyTextWhenTableOrStringIsMissing)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        std::optional<QByteArray> table;  // nullopt: no file at all
        int id;
        const char* expected;
    } cases[] = {
        {"present", R"({"101": "About (&A)...", "102": "other"})", 101, "About (&A)..."},
        {"its neighbour", R"({"101": "About (&A)...", "102": "other"})", 102, "other"},
        {"not in the table", R"({"102": "other"})", 101, ""},
        {"empty", R"({"101": ""})", 101, ""},
        {"not a text", R"({"101": 101})", 101, ""},
        {"table not JSON", "101=About", 101, ""},
        {"table a list", R"(["About"])", 0, ""},
        {"no table", std::nullopt, 101, ""},
    };
    int count = 0;
    for (const auto& c : cases) {
        // Each case gets its own numbered file, so no case reads a table left by another. A
        // nullopt table skips the write, so the path names no file.
        const QString path = dir.filePath(QStringLiteral("strings%1.json").arg(count++));
        if (c.table)
            WriteFile(path, *c.table);
        EXPECT_EQ(StringTable::LoadString(c.id, path).toStdString(), c.expected) << c.name;
    }
}

TEST(StringTable, shouldHoldTheAboutEntryTextInTheProgramsTable)
{
    InitQuilletResources();
    EXPECT_EQ(StringTable::LoadString(101, StringTable::kResourcePath.toString()),
              QStringLiteral("バージョン情報 Quillet(&A)..."));
}

}  // namespace
