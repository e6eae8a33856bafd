// The load reads, and a save rewrites, a settings file as the program writes it in one pass over
// its bytes: for every such file that pass gives exactly the records (paths and what was last seen of
// their files) and bytes that the document (IniFile) gives, and it leaves every other file to the
// document.

#include "store/SettingsListing.h"

#include "platform/FileSystemPath.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a save keeps of every other record when seenEvery is set: a value of its own for each.
SeenChecksum SeenFor(std::size_t i)
{
    SeenChecksum seen;
    seen.m_digest.fill(static_cast<std::uint8_t>(i * 37 + 1));
    seen.m_size = i * 1000;
    seen.m_modifiedTime = CTime(1600000000 + static_cast<std::int64_t>(i));
    seen.m_modifiedNanoseconds = static_cast<std::int32_t>(i * 7);
    seen.m_calculatedTime = CTime(1700000000);
    return seen;
}

std::vector<ChecksumItem> ItemsOf(const QStringList& paths, bool seenEvery = false)
{
    std::vector<ChecksumItem> items;
    for (std::size_t i = 0; i < static_cast<std::size_t>(paths.size()); ++i) {
        const bool seen = seenEvery && i % 2 == 0;
        items.emplace_back(paths[static_cast<qsizetype>(i)], seen ? std::optional(SeenFor(i)) : std::nullopt);
    }
    return items;
}

QByteArray ThroughDocument(const QByteArray& old, const std::vector<ChecksumItem>& items)
{
    return RewriteListing(IniFile::Parse(old), items);
}

// Each record's path and what was last seen of its file.
std::vector<std::pair<std::string, std::optional<SeenChecksum>>> Described(const std::vector<ChecksumItem>& items)
{
    std::vector<std::pair<std::string, std::optional<SeenChecksum>>> described;
    for (const ChecksumItem& item : items)
        described.emplace_back(item.GetPath().toStdString(), item.GetLastSeen());
    return described;
}

// The one-pass load of the file gives the document's records, or leaves the file to the document;
// it must take the file when told so.
void ExpectLoadLikeTheDocument(const QByteArray& bytes, std::optional<bool> ownListing, const char* name)
{
    const std::optional<std::vector<ChecksumItem>> own = ReadOwnListing(bytes);
    if (ownListing) {
        ASSERT_EQ(own.has_value(), *ownListing) << name;
    }
    if (own) {
        EXPECT_EQ(Described(*own), Described(ReadListing(IniFile::Parse(bytes)))) << name;
    }
}

const QString kRaw = DecodeFileName("/data/\x83"
                                    "e\x83X.txt");

struct ListingCase {
    const char* name;
    QByteArray old;
    QStringList paths;
    bool ownListing;  // whether the one-pass rewrite takes it
};

// Both ways give the same bytes, the list's records with and without values to keep.
void ExpectRewriteLikeTheDocument(const ListingCase& c)
{
    for (const bool seen : {false, true}) {
        const std::vector<ChecksumItem> items = ItemsOf(c.paths, seen);
        QByteArray old = c.old;
        const std::optional<QByteArray> own = RewriteOwnListing(old, items);
        EXPECT_EQ(old.isEmpty(), own.has_value() || c.old.isEmpty())
            << c.name << ": the old bytes are released when taken";
        ASSERT_EQ(own.has_value(), c.ownListing) << c.name;
        if (own) {
            EXPECT_EQ(own->toStdString(), ThroughDocument(c.old, items).toStdString()) << c.name << ' ' << seen;
            ExpectLoadLikeTheDocument(*own, std::nullopt, c.name);
        }
    }
}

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
        {"countWithLeadingZeros",
         "[SYSTEM]\r\nITEMCOUNT=002\r\n[ITEM0]\r\nFILEPATH=/a\r\n[ITEM1]\r\nFILEPATH=/b\r\n",
         {QStringLiteral("/a"), QStringLiteral("/b")},
         true},
        {"countBelowSections",
         "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a\r\n[ITEM1]\r\nFILEPATH=/b\r\n",
         {QStringLiteral("/a")},
         true},
        {"countAboveSections", "[SYSTEM]\r\nITEMCOUNT=9\r\n[ITEM0]\r\nFILEPATH=/a\r\n", {QStringLiteral("/a")}, true},
        {"countOverflows",
         "[SYSTEM]\r\nITEMCOUNT=99999999999999999999999\r\n[ITEM0]\r\nFILEPATH=/a\r\n",
         {QStringLiteral("/a")},
         true},
        {"countEmpty", "[SYSTEM]\r\nITEMCOUNT=\r\n[ITEM0]\r\nFILEPATH=/a\r\n", {QStringLiteral("/b")}, true},
        {"rawBytesKept", SettingsFileListing({kRaw}), {kRaw, QStringLiteral("/x")}, true},
        {"pathsThatNeedQuotes",
         ab,
         {QStringLiteral(" lead"), QStringLiteral("trail\t"), QStringLiteral("\"quoted\""), QStringLiteral("\"")},
         true},
        {"emptyPath", ab, {QString(), QStringLiteral("/b")}, true},
        {"japaneseName", ab, {QStringLiteral("/写真/猫.jpg")}, true},
        // Anything else goes through the document.
        {"quotedValue", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=\"/a\"\r\n", {QStringLiteral("/a")}, false},
        {"blankAfterValue", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a \r\n", {QStringLiteral("/a")}, false},
        {"lowerCaseKey", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nfilepath=/a\r\n", {QStringLiteral("/b")}, false},
        {"lfLineEnds", "[SYSTEM]\nITEMCOUNT=1\n[ITEM0]\nFILEPATH=/a\n", {QStringLiteral("/b")}, false},
        {"noFinalLineEnd", "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a", {QStringLiteral("/b")}, false},
        {"byteOrderMark",
         "\xEF\xBB\xBF[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a\r\n",
         {QStringLiteral("/b")},
         false},
        {"comment", "; mine\r\n[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a\r\n", {QStringLiteral("/b")}, false},
        {"otherKey",
         "[SYSTEM]\r\nITEMCOUNT=1\r\nCOLOR=red\r\n[ITEM0]\r\nFILEPATH=/a\r\n",
         {QStringLiteral("/b")},
         false},
        {"otherSection", ab + "[VIEW]\r\nWIDTH=3\r\n", {QStringLiteral("/b")}, false},
        {"sectionsOutOfOrder",
         "[SYSTEM]\r\nITEMCOUNT=2\r\n[ITEM1]\r\nFILEPATH=/b\r\n[ITEM0]\r\nFILEPATH=/a\r\n",
         {QStringLiteral("/c")},
         false},
        {"sectionNumberWithZero",
         "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM00]\r\nFILEPATH=/a\r\n",
         {QStringLiteral("/c")},
         false},
        {"countNotANumber", "[SYSTEM]\r\nITEMCOUNT=two\r\n", {QStringLiteral("/c")}, false},
        {"noSystemSection", "[ITEM0]\r\nFILEPATH=/a\r\n", {QStringLiteral("/c")}, false},
        {"blankLine", ab + "\r\n", {QStringLiteral("/c")}, false},
    };
    for (const ListingCase& c : cases) {
        ExpectLoadLikeTheDocument(c.old, c.ownListing, c.name);
        ExpectRewriteLikeTheDocument(c);
    }
}

// What the last reads saw stands on a line of its own after the path; a file with it in any other
// form goes through the document, and so does the rest of the file.
TEST(SettingsListingTest, shouldTakeWhatWasLastSeenOnlyInTheProgramsOwnForm)
{
    const QStringList ab = {QStringLiteral("/a"), QStringLiteral("/b")};
    const QByteArray seen = ThroughDocument(QByteArray(), ItemsOf(ab, true));
    ASSERT_TRUE(seen.contains("\r\nLASTSEEN=")) << seen.toStdString();
    const QByteArray line =
        seen.mid(seen.indexOf("LASTSEEN="), seen.indexOf("\r\n[ITEM1]") - seen.indexOf("LASTSEEN="));
    const QByteArray head = "[SYSTEM]\r\nITEMCOUNT=2\r\n[ITEM0]\r\nFILEPATH=/a\r\n";
    const QByteArray tail = "[ITEM1]\r\nFILEPATH=/b\r\n";
    const ListingCase cases[] = {
        {"written", seen, ab, true},
        {"writtenThenShorter", seen, {QStringLiteral("/a")}, true},
        {"writtenThenMovedUp", seen, {QStringLiteral("/b")}, true},
        // An empty value keeps nothing; a save of a record without values empties the one there.
        {"emptied", head + "LASTSEEN=\r\n" + tail, ab, true},
        {"foreignValue", head + "LASTSEEN=not a value\r\n" + tail, ab, true},
        {"quoted", head + "LASTSEEN=\"" + line.mid(9) + "\"\r\n" + tail, ab, false},
        {"blankAfter", head + line + " \r\n" + tail, ab, false},
        {"lowerCaseKey", head + line.toLower() + "\r\n" + tail, ab, false},
        {"twice", head + line + "\r\n" + line + "\r\n" + tail, ab, false},
        {"beforeThePath", "[SYSTEM]\r\nITEMCOUNT=2\r\n[ITEM0]\r\n" + line + "\r\nFILEPATH=/a\r\n" + tail, ab, false},
    };
    for (const ListingCase& c : cases) {
        ExpectLoadLikeTheDocument(c.old, c.ownListing, c.name);
        ExpectRewriteLikeTheDocument(c);
    }
    const std::optional<std::vector<ChecksumItem>> loaded = ReadOwnListing(seen);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(Described(*loaded), Described(ItemsOf(ab, true)));
}

// Paths that the document refuses are left to it, so that the save fails the way it always has.
TEST(SettingsListingTest, shouldLeaveAPathThatALineCannotHoldToTheDocument)
{
    const QByteArray ab = SettingsFileListing({QStringLiteral("/a"), QStringLiteral("/b")});
    for (const QString& path :
         {QStringLiteral("/a\nb"), QStringLiteral("/a\rb"), QStringLiteral("/a") + QChar(u'\0')}) {
        const std::vector<ChecksumItem> items = ItemsOf({QStringLiteral("/ok"), path}, true);
        QByteArray old = ab;
        EXPECT_FALSE(RewriteOwnListing(old, items).has_value());
        EXPECT_EQ(old, ab);
        EXPECT_THROW((void)ThroughDocument(ab, items), std::invalid_argument);
    }
}

// Lists that the program itself wrote, loaded, and saved again with other lists: shorter, longer,
// changed, with names of every kind.
TEST(SettingsListingTest, shouldAgreeWithTheDocumentOnRandomListsOfItsOwnFiles)
{
    std::mt19937 random(20261217);
    const QString pieces[] = {QStringLiteral("/a"), QStringLiteral(" "),  QStringLiteral("\""),
                              QStringLiteral("\t"), QStringLiteral("猫"), kRaw,
                              QStringLiteral("="),  QStringLiteral("[x]")};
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
        const QByteArray old = ThroughDocument(QByteArray(), ItemsOf(randomPaths(), random() % 2 == 0));
        ExpectLoadLikeTheDocument(old, old.contains('"') ? std::nullopt : std::optional(true), "random");
        const std::vector<ChecksumItem> items = ItemsOf(randomPaths(), random() % 2 == 0);
        QByteArray taken = old;
        const std::optional<QByteArray> own = RewriteOwnListing(taken, items);
        // Its own files are taken unless a value needed quotes there.
        if (!old.contains('"')) {
            ASSERT_TRUE(own.has_value()) << round << ": " << old.toStdString();
        }
        if (own) {
            ASSERT_EQ(own->toStdString(), ThroughDocument(old, items).toStdString()) << round;
        }
    }
}

}  // namespace
