// What start-up finds against what the last run stored, on real files: each listed file read again
// and judged unchanged, changed, changed without a recorded write, new or not found; values that
// another program left beside another path never used; and md5sum's own check of an export written
// in the same run as the save agreeing with every judgement.

#include "store/ChecksumList.h"

#include "checksumfile/ChecksumFile.h"
#include "platform/FileSystemPath.h"
#include "platform/WholeFileWrite.h"
#include "tests/store/ListSteps.h"
#include "tests/support/ListFolderTest.h"
#include "tests/support/ListPaths.h"
#include "tests/support/Md5sumTool.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const char* StateName(RecordState state)
{
    switch (state) {
    case RecordState::NotRead:
        return "NotRead";
    case RecordState::New:
        return "New";
    case RecordState::Unchanged:
        return "Unchanged";
    case RecordState::Changed:
        return "Changed";
    case RecordState::ChangedWithoutWrite:
        return "ChangedWithoutWrite";
    case RecordState::NotFound:
        return "NotFound";
    }
    return "?";
}

// The listed files lie in files/ and files/disk/, a folder that can be taken away as a disk is
// unmounted; the settings file lies beside them. A run is the life of the list of a run: opened on the
// settings file and read as start-up reads it, then saved as the exit saves it.
class StartupComparisonTest : public ListFolderTest {
protected:
    void SetUp() override
    {
        ListFolderTest::SetUp();
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("files/disk"));
    }

public:
    using ListFolderTest::IniPath;

    [[nodiscard]] QString File(const QString& name) const { return PathOf("files/" + name); }
    // A file in files/ last written at 1600000000 (and the nanoseconds given).
    QString Make(const QString& name, const QByteArray& content, long nanoseconds = 0) const
    {
        const QString path = File(name);
        WriteFile(path, content);
        SetTime(path, {1600000000, nanoseconds});
        return path;
    }
    static timespec TimeOf(const QString& path)
    {
        struct stat status {};
        EXPECT_EQ(::stat(EncodeFileName(path).constData(), &status), 0);
        return status.st_mtim;
    }
    static void SetTime(const QString& path, const timespec& time)
    {
        const timespec times[2] = {time, time};
        ASSERT_EQ(::utimensat(AT_FDCWD, EncodeFileName(path).constData(), times, 0), 0);
    }
    // New bytes of the same length, the last-write time put back as it was.
    static void ChangeBytesKeepingSizeAndTime(const QString& path)
    {
        const timespec time = TimeOf(path);
        QByteArray bytes = ReadFile(path);
        bytes[0] = static_cast<char>(bytes[0] ^ 0x20);
        WriteFile(path, bytes);
        SetTime(path, time);
    }
    void EditSettings(const std::function<void(QByteArray&)>& edit) const
    {
        QByteArray bytes = ReadFile(IniPath());
        edit(bytes);
        WriteFile(IniPath(), bytes);
    }
    // The lines of section [ITEMn], its header included, as they stand in the file.
    static QByteArray SectionOf(const QByteArray& bytes, int n)
    {
        const qsizetype begin = bytes.indexOf("[ITEM" + QByteArray::number(n) + "]\r\n");
        EXPECT_GE(begin, 0) << n;
        const qsizetype next = bytes.indexOf("\r\n[", begin);
        return bytes.mid(begin, next < 0 ? -1 : next + 2 - begin);
    }

    // The first run: the files listed in this order, then saved.
    void FirstRun(const QStringList& paths) const
    {
        ChecksumList list = StartUp();
        AddFiles(list, paths);
        Exit(list);
    }
    [[nodiscard]] ChecksumList StartUp() const { return OpenAndRefresh(IniPath()); }
    static void Exit(const ChecksumList& list) { ASSERT_FALSE(list.SaveUnlessHeldElsewhere().has_value()); }
    static std::vector<std::pair<QString, std::string>> StatesOf(const ChecksumList& list)
    {
        std::vector<std::pair<QString, std::string>> states;
        for (int i = 0; i < list.GetCount(); ++i)
            states.emplace_back(list.GetAt(i).GetPath(), StateName(list.GetAt(i).GetState()));
        return states;
    }
};

struct StartupCase {
    const char* name;
    // Before the first run, which lists a.txt, b.txt and disk/c.txt; between the two runs; during the
    // second, after its read.
    std::function<void(StartupComparisonTest&)> before;
    std::function<void(StartupComparisonTest&)> between;
    std::function<void(StartupComparisonTest&, ChecksumList&)> during;
    // The second run's records: the file (below files/) and its state.
    std::vector<std::pair<const char*, RecordState>> expected;
};

void PrintTo(const StartupCase& row, std::ostream* out)
{
    *out << row.name;
}

class StartupCaseTest : public StartupComparisonTest, public testing::WithParamInterface<StartupCase> {};

TEST_P(StartupCaseTest, shouldJudgeEachFileAgainstTheLastRun)
{
    const StartupCase& c = GetParam();
    Make("a.txt", "alpha");
    Make("b.txt", "bravo");
    Make("disk/c.txt", "charlie");
    Make("x.txt", "xray");
    if (c.before)
        c.before(*this);
    FirstRun({File("a.txt"), File("b.txt"), File("disk/c.txt")});
    if (c.between)
        c.between(*this);

    ChecksumList list = StartUp();
    if (c.during)
        c.during(*this, list);

    std::vector<std::pair<QString, std::string>> expected;
    for (const auto& [name, state] : c.expected)
        expected.emplace_back(File(QString::fromUtf8(name)), StateName(state));
    EXPECT_EQ(StatesOf(list), expected);
}

using S = RecordState;

INSTANTIATE_TEST_SUITE_P(
    Rows, StartupCaseTest,
    testing::Values(
        StartupCase{
            "unchanged", {}, {}, {}, {{"a.txt", S::Unchanged}, {"b.txt", S::Unchanged}, {"disk/c.txt", S::Unchanged}}},
        StartupCase{"touchedOnly",
                    {},
                    [](StartupComparisonTest& t) {
                        t.SetTime(t.File("a.txt"), {1700000000, 0});
                    },
                    {},
                    {{"a.txt", S::Unchanged}, {"b.txt", S::Unchanged}, {"disk/c.txt", S::Unchanged}}},
        StartupCase{"editedWithANewTime",
                    {},
                    [](StartupComparisonTest& t) {
                        WriteFile(t.File("a.txt"), "alphabet");
                        t.SetTime(t.File("a.txt"), {1700000000, 0});
                    },
                    {},
                    {{"a.txt", S::Changed}, {"b.txt", S::Unchanged}, {"disk/c.txt", S::Unchanged}}},
        StartupCase{"grownWithTheTimePutBack",
                    {},
                    [](StartupComparisonTest& t) {
                        WriteFile(t.File("a.txt"), "alphabet");
                        t.SetTime(t.File("a.txt"), {1600000000, 0});
                    },
                    {},
                    {{"a.txt", S::Changed}, {"b.txt", S::Unchanged}, {"disk/c.txt", S::Unchanged}}},
        // touch -d, as a tool that resets the time does it: to the second.
        StartupCase{
            "bytesChangedThenTouchedBack",
            {},
            [](StartupComparisonTest& t) {
                const QString path = t.File("a.txt");
                WriteFile(path, "alpho");
                QProcess touch;
                touch.start(QStringLiteral("touch"), {QStringLiteral("-d"), QStringLiteral("@1600000000"), path});
                ASSERT_TRUE(touch.waitForFinished(30000));
                ASSERT_EQ(touch.exitCode(), 0);
            },
            {},
            {{"a.txt", S::ChangedWithoutWrite}, {"b.txt", S::Unchanged}, {"disk/c.txt", S::Unchanged}}},
        StartupCase{"bytesChangedTimePutBackToTheNanosecond",
                    [](StartupComparisonTest& t) {
                        t.SetTime(t.File("b.txt"), {1600000000, 123456789});
                    },
                    [](StartupComparisonTest& t) { t.ChangeBytesKeepingSizeAndTime(t.File("b.txt")); },
                    {},
                    {{"a.txt", S::Unchanged}, {"b.txt", S::ChangedWithoutWrite}, {"disk/c.txt", S::Unchanged}}},
        StartupCase{"bytesChangedTimePutBackToTheSecondOnly",
                    [](StartupComparisonTest& t) {
                        t.SetTime(t.File("b.txt"), {1600000000, 123456789});
                    },
                    [](StartupComparisonTest& t) {
                        t.ChangeBytesKeepingSizeAndTime(t.File("b.txt"));
                        t.SetTime(t.File("b.txt"), {1600000000, 0});
                    },
                    {},
                    {{"a.txt", S::Unchanged}, {"b.txt", S::Changed}, {"disk/c.txt", S::Unchanged}}},
        StartupCase{"deleted",
                    {},
                    [](StartupComparisonTest& t) { ASSERT_TRUE(QFile::remove(t.File("b.txt"))); },
                    {},
                    {{"a.txt", S::Unchanged}, {"b.txt", S::NotFound}, {"disk/c.txt", S::Unchanged}}},
        StartupCase{"folderRenamedAway",
                    {},
                    [](StartupComparisonTest& t) { ASSERT_TRUE(QDir(t.File("")).rename("disk", "unmounted")); },
                    {},
                    {{"a.txt", S::Unchanged}, {"b.txt", S::Unchanged}, {"disk/c.txt", S::NotFound}}},
        StartupCase{
            "addedThisRun",
            {},
            {},
            [](StartupComparisonTest& t, ChecksumList& list) { AddFiles(list, {t.File("x.txt")}); },
            {{"a.txt", S::Unchanged}, {"b.txt", S::Unchanged}, {"disk/c.txt", S::Unchanged}, {"x.txt", S::New}}},
        StartupCase{
            "listWrittenBeforeValuesWereStored",
            {},
            [](StartupComparisonTest& t) {
                WriteFile(t.IniPath(), SettingsFileListing({t.File("a.txt"), t.File("b.txt"), t.File("disk/c.txt")}));
            },
            {},
            {{"a.txt", S::New}, {"b.txt", S::New}, {"disk/c.txt", S::New}}},
        // Were a.txt's values used for x.txt, x.txt would show as changed.
        StartupCase{"pathRewrittenByAnotherProgram",
                    {},
                    [](StartupComparisonTest& t) {
                        t.EditSettings([&](QByteArray& bytes) {
                            bytes.replace("FILEPATH=" + EncodeFileName(t.File("a.txt")),
                                          "FILEPATH=" + EncodeFileName(t.File("x.txt")));
                        });
                    },
                    {},
                    {{"x.txt", S::New}, {"b.txt", S::Unchanged}, {"disk/c.txt", S::Unchanged}}},
        StartupCase{"pathsSwappedByAnotherProgram",
                    {},
                    [](StartupComparisonTest& t) {
                        t.EditSettings([&](QByteArray& bytes) {
                            const QByteArray a = "FILEPATH=" + EncodeFileName(t.File("a.txt"));
                            const QByteArray b = "FILEPATH=" + EncodeFileName(t.File("b.txt"));
                            bytes.replace(a, "@@").replace(b, a).replace("@@", b);
                        });
                    },
                    {},
                    {{"b.txt", S::New}, {"a.txt", S::New}, {"disk/c.txt", S::Unchanged}}},
        // A program that knows only the paths saved the list after removing its first line: every path
        // moved up a section, the values stayed where they were.
        StartupCase{"pathsMovedUpByAProgramThatKnowsOnlyPaths",
                    {},
                    [](StartupComparisonTest& t) {
                        t.EditSettings([&](QByteArray& bytes) {
                            const QByteArray first = t.SectionOf(bytes, 0);
                            const QByteArray second = t.SectionOf(bytes, 1);
                            QByteArray movedUp = first;
                            movedUp.replace(EncodeFileName(t.File("a.txt")), EncodeFileName(t.File("b.txt")));
                            QByteArray movedUpToo = second;
                            movedUpToo.replace(EncodeFileName(t.File("b.txt")), EncodeFileName(t.File("disk/c.txt")));
                            bytes.replace(first + second, movedUp + movedUpToo).replace("ITEMCOUNT=3", "ITEMCOUNT=2");
                        });
                    },
                    {},
                    {{"b.txt", S::New}, {"disk/c.txt", S::New}}},
        StartupCase{"sectionsReorderedByHand",
                    {},
                    [](StartupComparisonTest& t) {
                        t.EditSettings([&](QByteArray& bytes) {
                            const QByteArray first = t.SectionOf(bytes, 0);
                            const QByteArray second = t.SectionOf(bytes, 1);
                            bytes.replace(first + second, second + first);
                        });
                    },
                    {},
                    {{"a.txt", S::Unchanged}, {"b.txt", S::Unchanged}, {"disk/c.txt", S::Unchanged}}},
        StartupCase{
            "sectionsRenumberedByHand",
            {},
            [](StartupComparisonTest& t) {
                t.EditSettings([](QByteArray& bytes) {
                    bytes.replace("[ITEM0]", "[ITEMx]").replace("[ITEM2]", "[ITEM0]").replace("[ITEMx]", "[ITEM2]");
                });
            },
            {},
            {{"disk/c.txt", S::Unchanged}, {"b.txt", S::Unchanged}, {"a.txt", S::Unchanged}}}),
    [](const testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

// A disk unmounted for a run and mounted again: the run without it keeps and saves the record, with
// what was seen of the file; the next read, in the same run or the next, compares with that.
TEST_F(StartupComparisonTest, shouldCompareAFileThatCameBackWithWhatWasSeenBeforeItWent)
{
    const QString c = Make("disk/c.txt", "charlie");
    const QString d = Make("disk/d.txt", "delta");
    FirstRun({c, d});
    std::optional<SeenChecksum> seenC;
    {
        const ChecksumList second = StartUp();
        seenC = second.GetAt(0).GetLastSeen();
        Exit(second);
    }
    ASSERT_TRUE(seenC.has_value());
    ASSERT_TRUE(QDir(File("")).rename("disk", "unmounted"));

    {
        const ChecksumList away = StartUp();
        ASSERT_EQ(PathsOf(away), QStringList({c, d}));
        EXPECT_EQ(away.GetAt(0).GetState(), RecordState::NotFound);
        EXPECT_EQ(away.GetAt(0).GetLastSeen(), seenC);
        Exit(away);
    }

    {
        ChecksumList stillAway = StartUp();
        EXPECT_EQ(stillAway.GetAt(0).GetState(), RecordState::NotFound);
        // Mounted while the program runs: the next 「再計算」 reads it.
        ASSERT_TRUE(QDir(File("")).rename("unmounted", "disk"));
        ChangeBytesKeepingSizeAndTime(d);
        Recalculate(stillAway);
        EXPECT_EQ(StatesOf(stillAway),
                  (std::vector<std::pair<QString, std::string>>{{c, "Unchanged"}, {d, "ChangedWithoutWrite"}}));
        ASSERT_NE(stillAway.GetAt(0).GetSeenBefore(), nullptr);
        EXPECT_EQ(*stillAway.GetAt(0).GetSeenBefore(), *seenC);
        Exit(stillAway);
    }

    EXPECT_EQ(StatesOf(StartUp()), (std::vector<std::pair<QString, std::string>>{{c, "Unchanged"}, {d, "Unchanged"}}));
}

// md5sum -c over an export written in the same run as the save: a file it calls FAILED is changed
// in one of the two kinds, one it cannot open is not found, the rest are unchanged.
TEST_F(StartupComparisonTest, shouldAgreeWithMd5sumOverAnExportOfTheSameRun)
{
    const QStringList paths = {
        Make("same.txt", "same"),       Make("edited.txt", "edited"),   Make("quiet.txt", "quiet", 987654321),
        Make("touched.txt", "touched"), Make("deleted.txt", "deleted"), Make("disk/away.txt", "away")};
    const QString md5File = PathOf("Quillet.md5");
    {
        ChecksumList first = StartUp();
        AddFiles(first, paths);
        std::vector<PathChecksum> exported;
        for (int i = 0; i < first.GetCount(); ++i)
            exported.push_back({first.GetAt(i).GetPath(), first.GetAt(i).GetChecksumText()});
        WriteWholeFile(md5File, FormatChecksumFile(exported).content);
        Exit(first);
    }

    WriteFile(File("edited.txt"), "edited again");
    ChangeBytesKeepingSizeAndTime(File("quiet.txt"));
    SetTime(File("touched.txt"), {1700000000, 0});
    ASSERT_TRUE(QFile::remove(File("deleted.txt")));
    ASSERT_TRUE(QDir(File("")).rename("disk", "unmounted"));
    const md5sumtool::Check check = md5sumtool::CheckWithMd5sum(m_dir.path(), md5File);
    const ChecksumList list = StartUp();

    ASSERT_EQ(check.lines.size(), static_cast<std::size_t>(paths.size()));
    ASSERT_EQ(PathsOf(list), paths);
    std::vector<std::string> states;
    for (int i = 0; i < list.GetCount(); ++i) {
        const md5sumtool::CheckLine& line = check.lines[static_cast<std::size_t>(i)];
        ASSERT_TRUE(line.Matches(EncodeFileName(paths[i]))) << line.printed.toStdString();
        const RecordState state = list.GetAt(i).GetState();
        const bool agrees = line.verdict == "OK" ? state == RecordState::Unchanged
                            : line.verdict == "FAILED"
                                ? state == RecordState::Changed || state == RecordState::ChangedWithoutWrite
                                : state == RecordState::NotFound || state == RecordState::NotRead;
        EXPECT_TRUE(agrees) << paths[i].toStdString() << ": md5sum " << line.verdict.toStdString() << ", "
                            << StateName(state);
        states.emplace_back(StateName(state));
    }
    // And each kind was met, so that the agreement above covers them all.
    EXPECT_EQ(states, (std::vector<std::string>{"Unchanged", "Changed", "ChangedWithoutWrite", "Unchanged", "NotFound",
                                                "NotFound"}));
}

}  // namespace
