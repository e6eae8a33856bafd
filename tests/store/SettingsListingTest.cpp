// A save rewrites a settings file as the program writes it in one pass over its bytes: for every
// such file and list that pass gives exactly the bytes that the document (IniFile) gives, and it
// leaves every other file to the document.

#include "store/SettingsListing.h"

#include "platform/FileSystemPath.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <random>
#include <vector>

namespace {

std::vector<ChecksumItem> ItemsOf(const QStringList& paths)
{
    std::vector<ChecksumItem> items;
    for (const QString& path : paths)
        items.emplace_back(path);
    return items;
}

QByteArray ThroughDocument(const QByteArray& old, const std::vector<ChecksumItem>& items)
{
    return RewriteListing(IniFile::Parse(old), items);
}

const QString kRaw = DecodeFileName("/data/\x83" "e\x83X.txt");

struct ListingCase {
    const char* name;
    QByteArray old;
    QStringList paths;
    bool ownListing;   // whether the one-pass rewrite takes it
};

TEST(SettingsListingTest, shouldGiveTheDocumentsBytesForAFileAsTheProgramWritesItAndLeaveOthersToIt)
{
    const QByteArray ab = SettingsFileListing({QStringLiteral("/a"), QStringLiteral("/b")});
    const ListingCase cases[] = {
        {"noFileYet", "", {QStringLiteral("/a"), QStringLiteral("/b")}, true},
        {"noFileYetEmptyList", "", {}, true},
        {"unchanged", ab, {QStringLiteral("/a"), QStringLiteral("/b")}, true},
        {"pathsChanged", ab, {QStringLiteral("/b"), QStringLiteral("/c")}, true},
        {"longer", ab, {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}, true},
        // Sections beyond a shorter list stay, as the document keeps them.
        {"shorter", ab, {QStringLiteral("/z")}, true},
        {"emptied", ab, {}, true},
        {"countWithLeadingZeros", "[SYSTEM]\r\nITEMCOUNT=002\r\n[ITEM0]\r\nFILEPATH=/a\r\n[ITEM1]\r\nFILEPATH=/b\r\n",
         {QStringLiteral("/a"), QStringLiteral("/b")}, true},
        {"countBelowSections", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a\r\n[ITEM1]\r\nFILEPATH=/b\r\n",
         {QStringLiteral("/a")}, true},
        {"rawBytesKept", SettingsFileListing({kRaw}), {kRaw, QStringLiteral("/x")}, true},
        {"pathsThatNeedQuotes", ab,
         {QStringLiteral(" lead"), QStringLiteral("trail\t"), QStringLiteral("\"quoted\""), QStringLiteral("\"")}, true},
        {"emptyPath", ab, {QString(), QStringLiteral("/b")}, true},
        {"japaneseName", ab, {QStringLiteral("/写真/猫.jpg")}, true},
        // Anything else goes through the document.
        {"quotedValue", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=\"/a\"\r\n", {QStringLiteral("/a")}, false},
        {"blankAfterValue", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a \r\n", {QStringLiteral("/a")}, false},
        {"lowerCaseKey", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nfilepath=/a\r\n", {QStringLiteral("/b")}, false},
        {"lfLineEnds", "[SYSTEM]\nITEMCOUNT=1\n[ITEM0]\nFILEPATH=/a\n", {QStringLiteral("/b")}, false},
        {"noFinalLineEnd", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a", {QStringLiteral("/b")}, false},
        {"byteOrderMark", "\xEF\xBB\xBF[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a\r\n", {QStringLiteral("/b")}, false},
        {"comment", "; mine\r\n[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a\r\n", {QStringLiteral("/b")}, false},
        {"otherKey", "[SYSTEM]\r\nITEMCOUNT=1\r\nCOLOR=red\r\n[ITEM0]\r\nFILEPATH=/a\r\n", {QStringLiteral("/b")}, false},
        {"otherSection", ab + "[VIEW]\r\nWIDTH=3\r\n", {QStringLiteral("/b")}, false},
        {"sectionsOutOfOrder", "[SYSTEM]\r\nITEMCOUNT=2\r\n[ITEM1]\r\nFILEPATH=/b\r\n[ITEM0]\r\nFILEPATH=/a\r\n",
         {QStringLiteral("/c")}, false},
        {"sectionNumberWithZero", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM00]\r\nFILEPATH=/a\r\n", {QStringLiteral("/c")}, false},
        {"countNotANumber", "[SYSTEM]\r\nITEMCOUNT=two\r\n", {QStringLiteral("/c")}, false},
        {"noSystemSection", "[ITEM0]\r\nFILEPATH=/a\r\n", {QStringLiteral("/c")}, false},
        {"blankLine", ab + "\r\n", {QStringLiteral("/c")}, false},
    };
    for (const ListingCase& c : cases) {
        const std::vector<ChecksumItem> items = ItemsOf(c.paths);
        const std::optional<QByteArray> own = RewriteOwnListing(c.old, items);
        ASSERT_EQ(own.has_value(), c.ownListing) << c.name;
        if (own) {
            EXPECT_EQ(own->toStdString(), ThroughDocument(c.old, items).toStdString()) << c.name;
        }
    }
}

// Paths that the document refuses are left to it, so that the save fails the way it always has.
TEST(SettingsListingTest, shouldLeaveAPathThatALineCannotHoldToTheDocument)
{
    const QByteArray ab = SettingsFileListing({QStringLiteral("/a"), QStringLiteral("/b")});
    for (const QString& path : {QStringLiteral("/a\nb"), QStringLiteral("/a\rb"), QStringLiteral("/a") + QChar(u'\0')}) {
        const std::vector<ChecksumItem> items = ItemsOf({QStringLiteral("/ok"), path});
        EXPECT_FALSE(RewriteOwnListing(ab, items).has_value());
        EXPECT_THROW((void)ThroughDocument(ab, items), std::invalid_argument);
    }
}

// Lists that the program itself wrote, saved again with other lists: shorter, longer, changed,
// with names of every kind.
TEST(SettingsListingTest, shouldAgreeWithTheDocumentOnRandomListsOfItsOwnFiles)
{
    std::mt19937 random(20261217);
    const QString pieces[] = {QStringLiteral("/a"),  QStringLiteral(" "), QStringLiteral("\""), QStringLiteral("\t"),
                              QStringLiteral("猫"), kRaw,                QStringLiteral("="),  QStringLiteral("[x]")};
    const auto randomPaths = [&] {
        QStringList paths;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            QString path;
            for (int n = static_cast<int>(random() % 4); n >= 0; --n)
                path += pieces[random() % std::size(pieces)];
            paths << path;
        }
        return paths;
    };
    for (int round = 0; round < 300; ++round) {
        const QByteArray old = ThroughDocument(QByteArray(), ItemsOf(randomPaths()));
        const std::vector<ChecksumItem> items = ItemsOf(randomPaths());
        const std::optional<QByteArray> own = RewriteOwnListing(old, items);
        // Its own files are taken unless a value needed quotes there.
        if (!old.contains('"')) {
            ASSERT_TRUE(own.has_value()) << round << ": " << old.toStdString();
        }
        if (own) {
            ASSERT_EQ(own->toStdString(), ThroughDocument(old, items).toStdString()) << round;
        }
    }
}

} // namespace
