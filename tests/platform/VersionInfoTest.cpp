/*
 * Checks VersionInfo::Load and its two queries against JSON tables laid out like version
 * resources. Load fails unless the file holds a JSON object. QueryTranslations gives the
 * VarFileInfo Translation entries only when each entry has two integer fields that fit in 16 bits.
 * QueryString answers only for an exact backslash path to a text value under StringFileInfo. The
 * fixture gives each case its own numbered file in one temporary folder, and the last test reads
 * the table built into the program's resources.
 */
#include "platform/VersionInfo.h"
#include "res/QuilletResources.h"

#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class VersionInfoTest : public ::testing::Test {
protected:
    // Writes a table file with the given content and returns its path.
    QString Table(const QByteArray& content)
    {
        // m_count keeps each call's file name distinct, so the cases in one test never overwrite
        // each other's tables. For example, the third call writes table2.json.
        const QString path = m_dir.filePath(QStringLiteral("table%1.json").arg(m_count++));
        WriteFile(path, content);
        return path;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(VersionInfoTest, shouldFailToLoadWhereThereIsNoTable)
{
    const struct {
        const char* name;
        std::optional<QByteArray> content;  // nullopt: no file at all
    } cases[] = {
        {"no file", std::nullopt},
        {"empty file", QByteArray()},
        {"not JSON", "StringFileInfo: 041104b0"},
        {"cut short", R"({"VarFileInfo": {"Translation": [)"},
        {"a list, not a table", "[1041, 1200]"},
        {"a bare string", R"("1.0.1.100")"},
    };
    for (const auto& c : cases) {
        // The absent case uses a name that Table never produces, so no earlier case's file can be
        // found there.
        const QString path = c.content ? Table(*c.content) : m_dir.filePath(QStringLiteral("absent.json"));
        EXPECT_FALSE(VersionInfo::Load(path).has_value()) << c.name;
    }
}

TEST_F(VersionInfoTest, shouldLoadAnEmptyTableWithoutTranslationsOrStrings)
{
    // An empty object is enough for Load. No section inside it is required.
    const std::optional<VersionInfo> info = VersionInfo::Load(Table("{}"));
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->QueryTranslations().empty());
    EXPECT_FALSE(info->QueryString(u"\\StringFileInfo\\041104b0\\ProductVersion").has_value());
}

TEST_F(VersionInfoTest, shouldReadTheTranslationsOrNoneIfAnEntryIsBroken)
{
    using T = VersionInfo::Translation;
    // Each text is wrapped in braces, so an empty text gives {} and the rest give a one-member
    // object, and Load must succeed every time. A single bad field or entry empties the whole
    // result rather than dropping only that entry. For example, "second entry broken" yields
    // nothing, though its first entry alone would give {0x0411, 0x04B0}, since 1041 = 0x0411 and
    // 1200 = 0x04B0.
    const struct {
        const char* name;
        QByteArray varFileInfo;
        std::vector<T> expected;
    } cases[] = {
        {"no VarFileInfo", "", {}},
        {"no Translation", R"("VarFileInfo": {})", {}},
        {"Translation not a list", R"("VarFileInfo": {"Translation": 68158640})", {}},
        {"empty list", R"("VarFileInfo": {"Translation": []})", {}},
        {"one entry", R"("VarFileInfo": {"Translation": [{"Language": 1041, "CodePage": 1200}]})", {T{0x0411, 0x04B0}}},
        {"two entries in order",
         R"("VarFileInfo": {"Translation": [{"Language": 1033, "CodePage": 1252},
                                             {"Language": 1041, "CodePage": 1200}]})",
         {T{0x0409, 0x04E4}, T{0x0411, 0x04B0}}},
        {"largest words", R"("VarFileInfo": {"Translation": [{"Language": 65535, "CodePage": 0}]})", {T{0xFFFF, 0}}},
        {"language above 16 bits", R"("VarFileInfo": {"Translation": [{"Language": 65536, "CodePage": 1200}]})", {}},
        {"negative code page", R"("VarFileInfo": {"Translation": [{"Language": 1041, "CodePage": -1}]})", {}},
        {"fraction", R"("VarFileInfo": {"Translation": [{"Language": 1041.5, "CodePage": 1200}]})", {}},
        {"number as text", R"("VarFileInfo": {"Translation": [{"Language": "1041", "CodePage": 1200}]})", {}},
        {"code page missing", R"("VarFileInfo": {"Translation": [{"Language": 1041}]})", {}},
        {"second entry broken", R"("VarFileInfo": {"Translation": [{"Language": 1041, "CodePage": 1200}, 7]})", {}},
    };
    for (const auto& c : cases) {
        const std::optional<VersionInfo> info = VersionInfo::Load(Table("{" + c.varFileInfo + "}"));
        ASSERT_TRUE(info.has_value()) << c.name;
        EXPECT_EQ(info->QueryTranslations(), c.expected) << c.name;
    }
}

TEST_F(VersionInfoTest, shouldFindAStringOnlyByItsExactBlockPath)
{
    // Two string blocks hold three kinds of value: a non-empty text, an empty text, and a number,
    // which QueryString must treat as absent.
    const std::optional<VersionInfo> info = VersionInfo::Load(Table(R"({
        "StringFileInfo": {
            "041104b0": { "ProductVersion": "1.0;2.3", "Comments": "", "Build": 7 },
            "040904e4": { "ProductVersion": "9.9" }
        }
    })"));
    ASSERT_TRUE(info.has_value());
    // Matching is exact. A different letter case in block or key, a missing leading or extra
    // trailing backslash, slashes, a path ending at the block, or a block differing in its last
    // four digits all find nothing.
    const struct {
        const char* subBlock;
        std::optional<QString> expected;
    } cases[] = {
        {R"(\StringFileInfo\041104b0\ProductVersion)", QStringLiteral("1.0;2.3")},
        {R"(\StringFileInfo\040904e4\ProductVersion)", QStringLiteral("9.9")},
        {R"(\StringFileInfo\041104b0\Comments)", QString()},
        {R"(\StringFileInfo\041104b0\Build)", std::nullopt},
        {R"(\StringFileInfo\041104b0\FileVersion)", std::nullopt},
        {R"(\StringFileInfo\041104B0\ProductVersion)", std::nullopt},
        {R"(\StringFileInfo\04110000\ProductVersion)", std::nullopt},
        {R"(\StringFileInfo\041104b0\productversion)", std::nullopt},
        {R"(StringFileInfo\041104b0\ProductVersion)", std::nullopt},
        {R"(\VarFileInfo\041104b0\ProductVersion)", std::nullopt},
        {R"(\StringFileInfo\041104b0)", std::nullopt},
        {R"(\StringFileInfo\041104b0\ProductVersion\)", std::nullopt},
        {R"(/StringFileInfo/041104b0/ProductVersion)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QString> value = info->QueryString(QString::fromUtf8(c.subBlock));
        // Presence is compared first, since an empty text and no value would otherwise look alike.
        // Comments must come back present and empty.
        EXPECT_EQ(value.has_value(), c.expected.has_value()) << c.subBlock;
        if (value && c.expected) {
            EXPECT_EQ(value->toStdString(), c.expected->toStdString()) << c.subBlock;
        }
    }
}

TEST(VersionInfoResource, shouldCarryTheProjectVersionUnderItsFirstTranslation)
{
    // The resources are registered before Load so the built-in path resolves. Three keys only need
    // some non-empty text.
    InitQuilletResources();
    const std::optional<VersionInfo> info = VersionInfo::Load(VersionInfo::kResourcePath.toString());
    ASSERT_TRUE(info.has_value());
    const std::vector<VersionInfo::Translation> translations = info->QueryTranslations();
    ASSERT_EQ(translations.size(), 1u);
    EXPECT_EQ(translations[0].language, 0x0411);
    EXPECT_EQ(translations[0].codePage, 0x04B0);

    const struct {
        const char* name;
        const char* value;  // nullptr: present and not empty, value ours to choose
    } expected[] = {
        {"FileDescription", "Quillet"}, {"FileVersion", "1.0.1.100"},    {"ProductVersion", "1.0.1.100"},
        {"InternalName", "quillet"},    {"OriginalFilename", "quillet"}, {"CompanyName", nullptr},
        {"LegalCopyright", nullptr},    {"ProductName", nullptr},
    };
    for (const auto& e : expected) {
        const std::optional<QString> value =
            info->QueryString(QStringLiteral("\\StringFileInfo\\041104b0\\") + QString::fromUtf8(e.name));
        ASSERT_TRUE(value.has_value()) << e.name;
        if (e.value) {
            EXPECT_EQ(value->toStdString(), e.value) << e.name;
        } else {
            EXPECT_FALSE(value->isEmpty()) << e.name;
        }
    }
}

}  // namespace
