/*
 * Tests which version tables give GetVersionText a text, and when that text is kept.
 * ResetVersionTextForTesting runs around each test, so text kept by one test does not reach the
 * next. Each case is read twice, the second time after a good table has replaced the file.
 */
#include "ui/VersionText.h"

#include "tests/support/TestFiles.h"
#include "tests/ui/VersionTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

class VersionTextTest : public ::testing::Test {
protected:
    void SetUp() override { ResetVersionTextForTesting(); }
    void TearDown() override { ResetVersionTextForTesting(); }

    QTemporaryDir m_dir;
};

TEST_F(VersionTextTest, shouldBuildTheTextOnlyWhenTheTableHasATranslation)
{
    const struct {
        const char* name;
        std::optional<QByteArray> table;  // nullopt: no table at all
        QString first;                    // the text of the first call
        bool ready;                       // kept: a later call gives the same text without reading
    } cases[] = {
        {"no table", std::nullopt, QString(), false},
        {"not a table", "VS_VERSION_INFO", QString(), false},
        {"no translation list", R"({"StringFileInfo": {"041104b0": {"ProductVersion": "1.0"}}})", QString(), false},
        {"empty translation list",
         R"({"VarFileInfo": {"Translation": []}, "StringFileInfo": {"041104b0": {"ProductVersion": "1.0"}}})",
         QString(), false},
        {"no value", VersionTable(std::nullopt), QStringLiteral("Ver.:"), true},
        {"value", VersionTable(QStringLiteral("1.0.1.100")), QStringLiteral("Ver.:1.0.1.100"), true},
        {"value with a semicolon", VersionTable(QStringLiteral("1.0;2")), QStringLiteral("Ver.:1.0;2"), true},
        {"strings only under another translation",
         R"({"VarFileInfo": {"Translation": [{"Language": 1033, "CodePage": 1252}]},
             "StringFileInfo": {"041104b0": {"ProductVersion": "1.0"}}})",
         QStringLiteral("Ver.:"), true},
        {"first translation chosen",
         R"({"VarFileInfo": {"Translation": [{"Language": 1033, "CodePage": 1252},
                                             {"Language": 1041, "CodePage": 1200}]},
             "StringFileInfo": {"041104b0": {"ProductVersion": "1.0"}, "040904e4": {"ProductVersion": "2.0"}}})",
         QStringLiteral("Ver.:2.0"), true},
        {"value longer than the text can hold", VersionTable(QString(300, u'9')),
         QStringLiteral("Ver.:") + QString(250, u'9'), true},
    };
    // All cases share one file path in the temporary directory and replace its contents in turn.
    const QString path = m_dir.filePath(QStringLiteral("table.json"));
    for (const auto& c : cases) {
        // Removed first, so the "no table" case has no file, even though the previous case's
        // second call wrote one.
        QFile::remove(path);
        if (c.table)
            WriteFile(path, *c.table);
        // Points the reader at this case's file and drops any text kept by the previous case.
        ResetVersionTextForTesting(path);
        EXPECT_EQ(GetVersionText().toStdString(), c.first.toStdString()) << c.name;

        // With a good table in its place, a kept text stays as it was and an empty one is read again.
        WriteFile(path, VersionTable(QStringLiteral("7.7")));
        // Only cases that built a text keep it. The others read the 7.7 table on this call, so "no
        // table" then gives "Ver.:7.7".
        const QString second = c.ready ? c.first : QStringLiteral("Ver.:7.7");
        EXPECT_EQ(GetVersionText().toStdString(), second.toStdString()) << c.name << ", second call";
    }
}

TEST_F(VersionTextTest, shouldReadTheProductVersionFromTheProgramsOwnTable)
{
    // After SetUp's reset without a path, the text comes from the program's own table.
    EXPECT_EQ(GetVersionText().toStdString(), "Ver.:1.0.1.100");
}

}  // namespace
