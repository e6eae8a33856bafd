/*
 * Checks how a ChecksumList writes its records to a settings file and how a fresh list reads them
 * back. The fixture makes a files/ folder beside the settings file, and each test creates real
 * files there. A test then either adds those files or writes a settings file by hand, calls
 * SaveSettings or LoadSettings, and compares the exact bytes written or the paths loaded. The
 * expected text is a [SYSTEM] section holding ITEMCOUNT, followed by one [ITEMn] section per
 * record holding FILEPATH and a last-seen line. Lines end in CRLF unless the file being kept was
 * written otherwise.
 */
#include "store/ChecksumList.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "tests/store/ListSteps.h"
#include "tests/support/CurrentDirectory.h"
#include "tests/support/ListFolderTest.h"
#include "tests/support/ListPaths.h"
#include "tests/support/Md5Vectors.h"
#include "tests/support/Utf16Text.h"

#include "tests/support/FileErrorCheck.h"

#include "tests/support/NamedRows.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cerrno>
#include <string>

namespace {

// The listed files lie in files/, beside the settings file.
class ChecksumListSettingsTest : public ListFolderTest {
protected:
    // The base class's setup runs first, and only then is files/ made inside m_dir; the ASSERT
    // ends the test at once if the folder cannot be made, so no later step writes into a missing
    // folder.
    void SetUp() override
    {
        ListFolderTest::SetUp();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("files"));
    }

    // Maps a name to its path under files/; FilePath("") gives the folder itself, which tests use
    // as a parent for mkdir and as the current directory.
    [[nodiscard]] QString FilePath(const QString& name) const { return PathOf("files/" + name); }

    // Writes the content and returns the path, so a test can create and name a file in one
    // expression.
    QString MakeFile(const QString& name, const QByteArray& content)
    {
        const QString path = FilePath(name);
        WriteFile(path, content);
        return path;
    }

    // setup.exe, photos.zip and report.pdf, in that order.
    QStringList MakeThreeFiles()
    {
        // report.pdf is empty, so the three records hold files of one, three and zero bytes.
        return {MakeFile("setup.exe", "a"), MakeFile("photos.zip", "abc"), MakeFile("report.pdf", "")};
    }

    // The line a save writes for what the last read of record i's file saw.
    [[nodiscard]] static QString LastSeenOf(const ChecksumList& list, int i)
    {
        // Built from the record's own path and calculated time, so the expected text follows
        // whatever clock time the read recorded instead of a fixed value.
        return LastSeenLine(list.GetAt(i).GetPath(), list.GetAt(i).GetCalculatedTime().GetTime());
    }

    // A fresh list read from the settings file, and refreshed.
    [[nodiscard]] QStringList LoadAndRefresh() const
    {
        // A separate list on the same settings file, so nothing held by the list that saved can
        // carry over; the result is what a later run would see after loading and refreshing.
        ChecksumList list(IniPath());
        list.LoadSettings();
        Recalculate(list);
        return PathsOf(list);
    }
};

// Each file goes in through its own AddFiles call, so record i is files[i]; the expected text has
// no blank lines between sections, and ITEMCOUNT equals the number of records.
TEST_F(ChecksumListSettingsTest, shouldWriteThreeRecordsAsCountAndOneSectionEach)
{
    const QStringList files = MakeThreeFiles();
    const QString& setup = files[0];
    const QString& photos = files[1];
    const QString& report = files[2];
    ChecksumList list(IniPath());
    for (const QString& path : files)
        AddFiles(list, {path});

    list.SaveSettings();

    EXPECT_EQ(ReadFile(IniPath()),
              Crlf({"[SYSTEM]", "ITEMCOUNT=3", "[ITEM0]", "FILEPATH=" + setup, LastSeenOf(list, 0), "[ITEM1]",
                    "FILEPATH=" + photos, LastSeenOf(list, 1), "[ITEM2]", "FILEPATH=" + report, LastSeenOf(list, 2)}));
}

TEST_F(ChecksumListSettingsTest, shouldLeaveSectionsBeyondTheCountAfterARemoval)
{
    const QStringList files = MakeThreeFiles();
    const QString& setup = files[0];
    const QString& photos = files[1];
    const QString& report = files[2];
    // The hand-written file has no last-seen lines; the save below adds one to each section it
    // writes.
    WriteFile(IniPath(), Crlf({"[SYSTEM]", "ITEMCOUNT=3", "[ITEM0]", "FILEPATH=" + setup, "[ITEM1]",
                               "FILEPATH=" + photos, "[ITEM2]", "FILEPATH=" + report}));
    ChecksumList list(IniPath());
    list.LoadSettings();
    Recalculate(list);
    // Removing index 1 moves report.pdf from ITEM2 to ITEM1, so the save rewrites ITEM1's path and
    // lowers the count to 2.
    list.RemoveAt(1);

    list.SaveSettings();

    // The old [ITEM2] section is left in the file, now a copy of ITEM1; LoadAndRefresh shows it is
    // ignored, because the count of 2 stops the read at ITEM1.
    EXPECT_EQ(ReadFile(IniPath()),
              Crlf({"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "FILEPATH=" + setup, LastSeenOf(list, 0), "[ITEM1]",
                    "FILEPATH=" + report, LastSeenOf(list, 1), "[ITEM2]", "FILEPATH=" + report}));
    EXPECT_EQ(LoadAndRefresh(), QStringList({setup, report}));
}

TEST_F(ChecksumListSettingsTest, shouldSaveAnEmptyListAsACountOfZeroAlone)
{
    // SaveSettings is called on a const list, and with no records it writes only the count
    // section.
    const ChecksumList list(IniPath());
    list.SaveSettings();
    EXPECT_EQ(ReadFile(IniPath()), QByteArray("[SYSTEM]\r\nITEMCOUNT=0\r\n"));
}

TEST_F(ChecksumListSettingsTest, shouldStartEmptyWithoutASettingsFile)
{
    // Loading when no settings file exists gives an empty list, and the load creates no file.
    EXPECT_TRUE(LoadAndRefresh().isEmpty());
    EXPECT_FALSE(QFile::exists(IniPath()));
}

// Every line stays where it was; only what was seen of the files is written anew, in place.
TEST_F(ChecksumListSettingsTest, shouldWriteAnUnchangedListBackInPlace)
{
    const QString a = MakeFile("a", "a");
    const QString b = MakeFile("b", "b");
    // Builds the same layout with only the three last-seen lines varying, so the two comparisons
    // below differ in those lines alone; comments, blank lines, Theme, [Window] and Note=keep are
    // foreign content that must survive.
    const auto file = [&](const QString& seenA0, const QString& seenB, const QString& seenA2) {
        return Crlf({"; written by hand", "", "[SYSTEM]", "ITEMCOUNT=3", "Theme=dark", "", "[ITEM0]", "FILEPATH=" + a,
                     seenA0, "[Window]", "Left=10", "[ITEM1]", "FILEPATH=" + b, "Note=keep", seenB, "[ITEM2]",
                     "FILEPATH=" + a, seenA2});
    };
    // All three records claim a last-seen time of 1000, which no real read would produce, so the
    // later save visibly replaces them.
    const QByteArray original = file(LastSeenLine(a, 1000), LastSeenLine(b, 1000), LastSeenLine(a, 1000));
    WriteFile(IniPath(), original);
    ChecksumList list(IniPath());
    list.LoadSettings();

    // Saving straight after a load, with no refresh, must give back the same bytes, foreign lines
    // and blank lines included.
    list.SaveSettings();
    EXPECT_EQ(ReadFile(IniPath()), original);

    // The refresh gives each record a new calculated time; the next save rewrites each last-seen
    // line where it stood, so in ITEM1 the line still follows Note=keep.
    Recalculate(list);
    ASSERT_EQ(list.GetCount(), 3);
    list.SaveSettings();
    EXPECT_EQ(ReadFile(IniPath()), file(LastSeenOf(list, 0), LastSeenOf(list, 1), LastSeenOf(list, 2)));
}

// The existing file has a [system] section in lower case, an ITEM0 holding only a Note, and an
// ITEM7 beyond any count; none of them is removed or moved.
TEST_F(ChecksumListSettingsTest, shouldKeepForeignLinesAndAddNewSectionsAtTheEnd)
{
    const QString a = MakeFile("a", "a");
    const QString b = MakeFile("b", "b");
    const QString c = MakeFile("c", "c");
    WriteFile(IniPath(), Crlf({"; comment", "[Window]", "Left=10", "", "[system]", "Theme=dark", "", "[ITEM0]",
                               "Note=first", "", "[ITEM7]", "FILEPATH=/stale", "; tail"}));
    ChecksumList list(IniPath());
    AddFiles(list, {a});
    AddFiles(list, {b});
    AddFiles(list, {c});

    list.SaveSettings();

    // Section names match without regard to case: ITEMCOUNT joins the existing [system] section
    // after its last key and before its blank line, and ITEM0 gains its path and last-seen line
    // after Note=first. ITEM7 stays as it was, and the ITEM1 and ITEM2 sections, which did not
    // exist, are appended at the end of the file.
    EXPECT_EQ(ReadFile(IniPath()), Crlf({"; comment",
                                         "[Window]",
                                         "Left=10",
                                         "",
                                         "[system]",
                                         "Theme=dark",
                                         "ITEMCOUNT=3",
                                         "",
                                         "[ITEM0]",
                                         "Note=first",
                                         "FILEPATH=" + a,
                                         LastSeenOf(list, 0),
                                         "",
                                         "[ITEM7]",
                                         "FILEPATH=/stale",
                                         "; tail",
                                         "[ITEM1]",
                                         "FILEPATH=" + b,
                                         LastSeenOf(list, 1),
                                         "[ITEM2]",
                                         "FILEPATH=" + c,
                                         LastSeenOf(list, 2)}));
}

// One settings file to load, written line by line, with the placeholders of the paths expected in
// the order the list should hold them.
struct LoadCase {
    const char* name;
    // "{a}", "{b}" and "{c}" stand for the paths of three existing files.
    QStringList lines;
    QStringList expected;
    // Written after every line, including the last.
    const char* lineEnd = "\r\n";
    // Bytes written before the first line; lineFeedsAndMark uses it for the UTF-8 byte-order mark.
    const char* start = "";
};

// Reuses the settings fixture, so the files/ folder exists for the three files each case makes.
class ChecksumListLoadTest : public ChecksumListSettingsTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(ChecksumListLoadTest, shouldListCountedPaths)
{
    const QMap<QString, QString> files = {
        {"{a}", MakeFile("a.txt", "a")}, {"{b}", MakeFile("b.txt", "b")}, {"{c}", MakeFile("c.txt", "c")}};
    // Starts from the optional leading bytes; each line then has every placeholder replaced by its
    // real path, is encoded in UTF-8, and is followed by the case's line end.
    QByteArray bytes = GetParam().start;
    for (QString line : GetParam().lines) {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            line.replace(it.key(), it.value());
        bytes += line.toUtf8() + GetParam().lineEnd;
    }
    WriteFile(IniPath(), bytes);
    QStringList expected;
    for (const QString& key : GetParam().expected)
        expected.append(files.value(key));

    EXPECT_EQ(LoadAndRefresh(), expected);
}

// Names and keys match in any case, and the count sets an upper bound: sections are read from
// ITEM0 up to count minus one where they exist. Gaps are skipped and sections beyond the count are
// not read. A count that is missing, empty, negative or not a number loads nothing, while a
// leading number with trailing text is accepted. Blanks and quotes around values are stripped,
// ITEM01 is not ITEM1, the first of two equal sections wins, and a section without FILEPATH gives
// no record.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChecksumListLoadTest,
    testing::Values(LoadCase{"lowerCaseCountKey",
                             {"[SYSTEM]", "itemcount=2", "[ITEM0]", "FILEPATH={a}", "[ITEM1]", "FILEPATH={b}"},
                             {"{a}", "{b}"}},
                    LoadCase{"namesInAnyCase",
                             {"[system]", "ItemCount=2", "[item0]", "filepath={a}", "[Item1]", "FilePath={b}"},
                             {"{a}", "{b}"}},
                    LoadCase{"countAboveTheSections",
                             {"[SYSTEM]", "ITEMCOUNT=5", "[ITEM0]", "FILEPATH={a}", "[ITEM1]", "FILEPATH={b}"},
                             {"{a}", "{b}"}},
                    LoadCase{"gapInTheSections",
                             {"[SYSTEM]", "ITEMCOUNT=3", "[ITEM0]", "FILEPATH={a}", "[ITEM2]", "FILEPATH={c}"},
                             {"{a}", "{c}"}},
                    LoadCase{"beyondTheCountUnread",
                             {"[SYSTEM]", "ITEMCOUNT=1", "[ITEM0]", "FILEPATH={a}", "[ITEM1]", "FILEPATH={b}"},
                             {"{a}"}},
                    LoadCase{"sectionsInAnyOrder",
                             {"[ITEM2]", "FILEPATH={c}", "[SYSTEM]", "ITEMCOUNT=3", "[ITEM0]", "FILEPATH={a}",
                              "[ITEM1]", "FILEPATH={b}"},
                             {"{a}", "{b}", "{c}"}},
                    LoadCase{"countNotANumber", {"[SYSTEM]", "ITEMCOUNT=many", "[ITEM0]", "FILEPATH={a}"}, {}},
                    LoadCase{"countEmpty", {"[SYSTEM]", "ITEMCOUNT=", "[ITEM0]", "FILEPATH={a}"}, {}},
                    LoadCase{"countNegative", {"[SYSTEM]", "ITEMCOUNT=-2", "[ITEM0]", "FILEPATH={a}"}, {}},
                    LoadCase{"countWithTrailingText",
                             {"[SYSTEM]", "ITEMCOUNT=2 items", "[ITEM0]", "FILEPATH={a}", "[ITEM1]", "FILEPATH={b}"},
                             {"{a}", "{b}"}},
                    LoadCase{"countQuotedAndPadded",
                             {"[SYSTEM]", "ITEMCOUNT = \"2\" ", "[ITEM0]", "FILEPATH={a}", "[ITEM1]", "FILEPATH={b}"},
                             {"{a}", "{b}"}},
                    LoadCase{"noCountKey", {"[SYSTEM]", "[ITEM0]", "FILEPATH={a}"}, {}},
                    LoadCase{"noSystemSection", {"[ITEM0]", "FILEPATH={a}"}, {}},
                    LoadCase{"zeroPaddedNumber",
                             {"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "FILEPATH={a}", "[ITEM01]", "FILEPATH={b}"},
                             {"{a}"}},
                    LoadCase{"firstOfEqualSections",
                             {"[SYSTEM]", "ITEMCOUNT=1", "[ITEM0]", "FILEPATH={a}", "[item0]", "FILEPATH={b}"},
                             {"{a}"}},
                    LoadCase{"sectionWithoutPath",
                             {"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "OTHER={a}", "[ITEM1]", "FILEPATH={b}"},
                             {"{b}"}},
                    LoadCase{
                        "quotedAndPaddedPath",
                        {"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "FILEPATH = \"{a}\" ", "[ITEM1]", "  FILEPATH={b}\t"},
                        {"{a}", "{b}"}},
                    LoadCase{"samePathTwice",
                             {"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "FILEPATH={a}", "[ITEM1]", "FILEPATH={a}"},
                             {"{a}", "{a}"}},
                    LoadCase{"lineFeedsAndMark",
                             {"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "FILEPATH={a}", "[ITEM1]", "FILEPATH={b}"},
                             {"{a}", "{b}"},
                             "\n",
                             "\xEF\xBB\xBF"}),
    RowName());

TEST_F(ChecksumListSettingsTest, shouldReadAHugeCountOnlyAsFarAsSectionsExist)
{
    const QString a = MakeFile("a", "a");
    const QString b = MakeFile("b", "b");
    const QString c = MakeFile("c", "c");
    const QString d = MakeFile("d", "d");
    // The count 4000000000 does not fit a 32-bit int. ITEM0, ITEM1 and ITEM3999999999 lie below
    // it, but ITEM4000000000 equals it and is not read. The result follows index order, not file
    // order: b comes second although its section is written last.
    WriteFile(IniPath(), Crlf({"[SYSTEM]", "ITEMCOUNT=4000000000", "[ITEM0]", "FILEPATH=" + a, "[ITEM3999999999]",
                               "FILEPATH=" + c, "[ITEM4000000000]", "FILEPATH=" + d, "[ITEM1]", "FILEPATH=" + b}));

    EXPECT_EQ(LoadAndRefresh(), QStringList({a, b, c}));
}

TEST_F(ChecksumListSettingsTest, shouldKeepTwoRecordsOfTheSamePathAsTwoSections)
{
    const QString a = MakeFile("a", "a");
    ChecksumList list(IniPath());
    AddFiles(list, {a});
    AddFiles(list, {a});

    list.SaveSettings();

    // Two records with the same path stay two sections, and both come back on load.
    EXPECT_EQ(ReadFile(IniPath()), Crlf({"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "FILEPATH=" + a, LastSeenOf(list, 0),
                                         "[ITEM1]", "FILEPATH=" + a, LastSeenOf(list, 1)}));
    EXPECT_EQ(LoadAndRefresh(), QStringList({a, a}));
}

TEST_F(ChecksumListSettingsTest, shouldRoundTripJapanesePathsInUtf8)
{
    // A subfolder with a non-ASCII name, holding a file whose name also contains a blank.
    ASSERT_TRUE(QDir(FilePath("")).mkdir(QString::fromUtf8("写真")));
    const QString photo = MakeFile(QString::fromUtf8("写真/夏休み 2024.jpg"), "abc");
    const QString memo = MakeFile(QString::fromUtf8("メモ.txt"), "a");
    ChecksumList list(IniPath());
    AddFiles(list, {photo});
    AddFiles(list, {memo});

    list.SaveSettings();

    const QByteArray bytes = ReadFile(IniPath());
    // A newly written file gets no byte-order mark; the paths are written as plain UTF-8 bytes.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes, Crlf({"[SYSTEM]", "ITEMCOUNT=2", "[ITEM0]", "FILEPATH=" + photo, LastSeenOf(list, 0), "[ITEM1]",
                           "FILEPATH=" + memo, LastSeenOf(list, 1)}));
    EXPECT_EQ(LoadAndRefresh(), QStringList({photo, memo}));
}

TEST_F(ChecksumListSettingsTest, shouldKeepAUtf16FileInUtf16)
{
    const QString photo = MakeFile(QString::fromUtf8("写真.jpg"), "abc");
    const QString memo = MakeFile(QString::fromUtf8("メモ.txt"), "a");
    const QString comment = QString::fromUtf8("; 設定\r\n");
    // A UTF-16 little-endian file with its mark and a non-ASCII comment; the load must read it and
    // the save must keep its encoding.
    WriteFile(IniPath(), Utf16LeWithMark(comment + "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=" + photo + "\r\n"));
    ChecksumList list(IniPath());
    list.LoadSettings();
    Recalculate(list);
    ASSERT_EQ(PathsOf(list), QStringList({photo}));
    // The refresh read photo's real content, "abc", through the path taken from the UTF-16 file.
    EXPECT_EQ(list.GetAt(0).GetChecksumText(), kMd5OfAbc);
    AddFiles(list, {memo});

    list.SaveSettings();

    // The comment, the encoding and the mark all survive, and the new record is appended in
    // UTF-16.
    EXPECT_EQ(ReadFile(IniPath()), Utf16LeWithMark(comment + "[SYSTEM]\r\nITEMCOUNT=2\r\n[ITEM0]\r\nFILEPATH=" + photo +
                                                   "\r\n" + LastSeenOf(list, 0) + "\r\n[ITEM1]\r\nFILEPATH=" + memo +
                                                   "\r\n" + LastSeenOf(list, 1) + "\r\n"));
    EXPECT_EQ(LoadAndRefresh(), QStringList({photo, memo}));
}

TEST_F(ChecksumListSettingsTest, shouldRefuseToSaveAUtf16FileThatCannotHoldALoadedPath)
{
    // U+DCFF is how a path carries the byte 0xFF of a name that is not UTF-8. A UTF-16 file can hold
    // the unit as a lone surrogate, so it loads; written back, it would have to be that byte.
    const QString text = QStringLiteral("[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=/a") + QChar(0xDCFF) + "\r\n";
    // The file is built unit by unit, low byte first after the FF FE mark, so the lone surrogate
    // is stored exactly as it is.
    QByteArray stored("\xFF\xFE", 2);
    for (const QChar c : text) {
        stored.append(static_cast<char>(c.unicode() & 0xFF));
        stored.append(static_cast<char>(c.unicode() >> 8));
    }
    WriteFile(IniPath(), stored);
    ChecksumList list(IniPath());
    list.LoadSettings();
    // The loaded path equals the one a file name holding the byte 0xFF decodes to.
    ASSERT_EQ(PathsOf(list), QStringList({DecodeFileName("/a\xFF")}));

    // The save must throw before writing: the error names the settings file with cause badPath and
    // OS error EILSEQ, and the file keeps the very bytes it had.
    try {
        list.SaveSettings();
        FAIL() << "the save succeeded";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::badPath);
        EXPECT_EQ(error.m_lOsError, EILSEQ);
        EXPECT_EQ(error.m_strFileName, IniPath());
    }
    EXPECT_EQ(ReadFile(IniPath()), stored);
}

TEST_F(ChecksumListSettingsTest, shouldReadBackPathsWithBlanksAndQuotesAtEnds)
{
    // Names that begin or end with a blank or a quote, plus one with a quote only inside.
    const QStringList names = {" lead.txt", "trail.txt ", "\"quoted.txt\"", " \"both\" ", "mid\"dle.txt"};
    for (const QString& name : names)
        MakeFile(name, name.toUtf8());
    // Relative paths are the only ones that can begin with a blank or a quote.
    const CurrentDirectory current(FilePath(""));
    // The records keep the names as given, relative to the current directory.
    ChecksumList list(IniPath());
    for (const QString& name : names)
        AddFiles(list, {name});

    list.SaveSettings();

    // A value that begins or ends with a blank or a quote is wrapped in one pair of quotes, and
    // quotes inside it are left alone. So " \"both\" " is written as "\" \"both\" \"", while
    // mid"dle.txt is written bare. The load strips one outer pair, giving back each name exactly.
    EXPECT_EQ(ReadFile(IniPath()),
              Crlf({"[SYSTEM]", "ITEMCOUNT=5", "[ITEM0]", "FILEPATH=\" lead.txt\"", LastSeenOf(list, 0), "[ITEM1]",
                    "FILEPATH=\"trail.txt \"", LastSeenOf(list, 1), "[ITEM2]", "FILEPATH=\"\"quoted.txt\"\"",
                    LastSeenOf(list, 2), "[ITEM3]", "FILEPATH=\" \"both\" \"", LastSeenOf(list, 3), "[ITEM4]",
                    "FILEPATH=mid\"dle.txt", LastSeenOf(list, 4)}));
    EXPECT_EQ(LoadAndRefresh(), names);
}

TEST_F(ChecksumListSettingsTest, shouldStoreLongPathsWhole)
{
    QString directory = FilePath("");
    // Six folder levels of 200 characters each plus a 204-character file name put the path well
    // over 1024 characters; the save and load must keep it whole.
    for (int level = 0; level < 6; ++level)
        directory += QString(200, QChar(u'a' + level)) + "/";
    ASSERT_TRUE(QDir().mkpath(directory));
    const QString path = directory + QString(200, 'z') + ".txt";
    ASSERT_GT(path.size(), 1024);
    WriteFile(path, "abc");
    ChecksumList list(IniPath());
    AddFiles(list, {path});

    list.SaveSettings();

    EXPECT_EQ(LoadAndRefresh(), QStringList({path}));
}

TEST_F(ChecksumListSettingsTest, shouldReportASaveIntoAMissingDirectory)
{
    // The settings file's folder does not exist.
    ChecksumList list(m_dir.filePath("absent/Quillet.ini"));
    AddFiles(list, {MakeFile("a", "a")});
    // The save throws fileNotFound with ENOENT for the settings path and does not create the
    // missing folder.
    ExpectFileError([&] { list.SaveSettings(); }, CFileException::fileNotFound, m_dir.filePath("absent/Quillet.ini"),
                    ENOENT);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("absent")));
}

TEST_F(ChecksumListSettingsTest, shouldReportAFolderInPlaceOfTheFile)
{
    // A folder takes the settings file's name, so neither a save nor a load can open it as a file.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Quillet.ini"));
    ChecksumList list(IniPath());
    AddFiles(list, {MakeFile("a", "a")});

    // Both calls fail with accessDenied; the failed load leaves the list's one record in place,
    // and the folder is not replaced.
    ExpectFileError([&] { list.SaveSettings(); }, CFileException::accessDenied, IniPath());
    ExpectFileError([&] { list.LoadSettings(); }, CFileException::accessDenied, IniPath());
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

}  // namespace
