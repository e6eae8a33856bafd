/*
 * Tests the pure helpers behind the command-line pass: counting the "-Q406" switch, deriving the
 * program's directory from the first argument, choosing the folder for the settings list, and
 * telling system folders apart, partly by package-manager lists. Each parameterised suite runs a
 * table of named rows through one function, passing start, running, home and configuration
 * directories in, so the helpers read no real process state. The package-manager fixture writes
 * its list files into a fresh temporary folder before each test, and the last test checks the file
 * name built on the chosen settings folder.
 */
#include "app/CommandLine.h"

#include "app/AppEnvironment.h"

#include "QtPrinters.h"
#include "tests/support/NamedRows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Directory that relative first arguments are resolved against: "build/quillet" gives
// "/home/u/build", "../bin/quillet" gives "/home/bin".
const QString kStartDir = QStringLiteral("/home/u");
// Directory the rows expect when the first argument holds no slash, as for the bare name "quillet"
// or the switch itself.
const QString kRunningDir = QStringLiteral("/usr/lib/quillet");

// expectedCount is how many arguments ParseCommandLine should count as the switch in that row.
struct SwitchCase {
    const char* name;
    QStringList arguments;
    int expectedCount;
};

class SwitchCountTest : public ::testing::TestWithParam<SwitchCase> {};

// Only an argument exactly equal to "-Q406" counts, wherever it stands, the first included; other
// case, extra characters, blanks, a doubled or missing dash, or a path ending in it all count
// zero, as does an empty list.
TEST_P(SwitchCountTest, shouldCountOnlyWholeExactSwitches)
{
    const SwitchCase& testCase = GetParam();
    EXPECT_EQ(ParseCommandLine(testCase.arguments, kStartDir, kRunningDir).switchCount, testCase.expectedCount);
}

INSTANTIATE_TEST_SUITE_P(Rows, SwitchCountTest,
                         ::testing::Values(SwitchCase{"none", {"/opt/q/quillet", "file.txt"}, 0},
                                           SwitchCase{"firstArgument", {"-Q406"}, 1},
                                           SwitchCase{"middle", {"/opt/q/quillet", "-Q406", "file.txt"}, 1},
                                           SwitchCase{"last", {"/opt/q/quillet", "file.txt", "-Q406"}, 1},
                                           SwitchCase{"twice", {"/opt/q/quillet", "-Q406", "x", "-Q406"}, 2},
                                           SwitchCase{"lowerCase", {"/opt/q/quillet", "-q406"}, 0},
                                           SwitchCase{"longer", {"/opt/q/quillet", "-Q4060"}, 0},
                                           SwitchCase{"prefixed", {"/opt/q/quillet", "x-Q406"}, 0},
                                           SwitchCase{"withBlank", {"/opt/q/quillet", " -Q406", "-Q406 "}, 0},
                                           SwitchCase{"doubleDash", {"/opt/q/quillet", "--Q406"}, 0},
                                           SwitchCase{"withoutDash", {"/opt/q/quillet", "Q406"}, 0},
                                           SwitchCase{"asPath", {"/opt/q/-Q406"}, 0}, SwitchCase{"emptyList", {}, 0}),
                         RowName());

// runningDir is set per row so that an empty one can show the fallback to startDir.
struct DirectoryCase {
    const char* name;
    QStringList arguments;
    QString startDir;
    QString runningDir;
    QString expectedDir;
};

class ExeDirTest : public ::testing::TestWithParam<DirectoryCase> {};

// The expected directory is the first argument without its last component, resolved against
// startDir and cleaned of "//", "." and ".."; with no "/" in the first argument it is runningDir,
// or startDir when runningDir is empty.
TEST_P(ExeDirTest, shouldGiveACleanDirectory)
{
    const DirectoryCase& testCase = GetParam();
    EXPECT_EQ(ParseCommandLine(testCase.arguments, testCase.startDir, testCase.runningDir).exeDir,
              testCase.expectedDir);
}

// The root folder comes out as the empty text: "/quillet", "//quillet", "./quillet" from "/",
// "../../quillet" from "/home/u" and a running directory of "/" all give "". A backslash is an
// ordinary character, so a Windows path counts as a bare name.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExeDirTest,
    ::testing::Values(
        DirectoryCase{"absolute", {"/opt/quillet/quillet"}, kStartDir, kRunningDir, "/opt/quillet"},
        DirectoryCase{"relative", {"build/quillet"}, kStartDir, kRunningDir, "/home/u/build"},
        DirectoryCase{"dotSlash", {"./quillet"}, kStartDir, kRunningDir, "/home/u"},
        DirectoryCase{"parent", {"../bin/quillet"}, kStartDir, kRunningDir, "/home/bin"},
        DirectoryCase{"redundantComponents", {"/opt//q/./x/../quillet"}, kStartDir, kRunningDir, "/opt/q"},
        DirectoryCase{"trailingSeparator", {"tools/"}, kStartDir, kRunningDir, "/home/u/tools"},
        DirectoryCase{"blanks", {"/opt/my apps/quillet", "-Q406"}, kStartDir, kRunningDir, "/opt/my apps"},
        DirectoryCase{"relativeWithBlanks", {"my apps/quillet"}, "/home/a user", kRunningDir, "/home/a user/my apps"},
        DirectoryCase{"nonAscii",
                      {QString::fromUtf8("/home/\u00fc/\u30c7\u30fc\u30bf/quillet")},
                      kStartDir,
                      kRunningDir,
                      QString::fromUtf8("/home/\u00fc/\u30c7\u30fc\u30bf")},
        DirectoryCase{
            "onlyFirstArgumentCounts", {"/opt/q/quillet", "/elsewhere/file"}, kStartDir, kRunningDir, "/opt/q"},
        DirectoryCase{"bareName", {"quillet", "-Q406"}, kStartDir, kRunningDir, kRunningDir},
        DirectoryCase{"switchAsFirst", {"-Q406"}, kStartDir, kRunningDir, kRunningDir},
        DirectoryCase{"backslashIsNoSeparator", {"C:\\Tools\\quillet.exe"}, kStartDir, kRunningDir, kRunningDir},
        DirectoryCase{"emptyFirst", {""}, kStartDir, kRunningDir, kRunningDir},
        DirectoryCase{"noArguments", {}, kStartDir, kRunningDir, kRunningDir},
        DirectoryCase{"runningDirUnknown", {"quillet"}, kStartDir, "", kStartDir},
        DirectoryCase{"root", {"/quillet"}, kStartDir, kRunningDir, ""},
        DirectoryCase{"rootDoubled", {"//quillet"}, kStartDir, kRunningDir, ""},
        DirectoryCase{"rootByDot", {"./quillet"}, "/", kRunningDir, ""},
        DirectoryCase{"rootByParent", {"../../quillet"}, kStartDir, kRunningDir, ""},
        DirectoryCase{"relativeFromRoot", {"opt/quillet"}, "/", kRunningDir, "/opt"},
        DirectoryCase{"runningDirRoot", {"quillet"}, kStartDir, "/", ""}),
    RowName());

// xdgConfigHome is the configuration-home text, empty for unset; expected is the folder chosen for
// the settings list.
struct SettingsDirectoryCase {
    const char* name;
    bool exeDirIsSystem;
    bool exeDirWritable;
    bool settingsFileExists;
    const char* xdgConfigHome;
    const char* expected;
};

class SettingsDirectoryTest : public ::testing::TestWithParam<SettingsDirectoryCase> {};

// A program built or unpacked in a user's folder keeps its list beside it where it can; an
// installed one keeps it in the user's configuration folder, even where root could write beside it.
TEST_P(SettingsDirectoryTest, shouldKeepTheListBesideTheProgramWhereItBelongs)
{
    // Every row uses the program folder "/home/u/quillet" and the home "/home/u", so the two
    // fallbacks are "/home/u/quillet" and "/home/u/.config/quillet".
    const SettingsDirectoryCase& c = GetParam();
    EXPECT_EQ(ChooseSettingsDirectory(QStringLiteral("/home/u/quillet"), c.exeDirIsSystem, c.exeDirWritable,
                                      c.settingsFileExists, QString::fromUtf8(c.xdgConfigHome),
                                      QStringLiteral("/home/u")),
              QString::fromUtf8(c.expected));
}

// Outside a system folder, the list stays beside the program when that folder is writable or
// already holds the file; otherwise an absolute configuration home is used with "quillet" appended
// ("/cfg/" gives "/cfg/quillet"), and a relative one such as "cfg" is ignored in favour of
// "~/.config". A system folder never keeps the list, even when writable and holding the file.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsDirectoryTest,
    ::testing::Values(SettingsDirectoryCase{"writable", false, true, false, "", "/home/u/quillet"},
                      SettingsDirectoryCase{"holdsTheFile", false, false, true, "/x", "/home/u/quillet"},
                      SettingsDirectoryCase{"readOnly", false, false, false, "", "/home/u/.config/quillet"},
                      SettingsDirectoryCase{"xdgSet", false, false, false, "/cfg/", "/cfg/quillet"},
                      SettingsDirectoryCase{"xdgRelative", false, false, false, "cfg", "/home/u/.config/quillet"},
                      SettingsDirectoryCase{"systemFolder", true, false, false, "", "/home/u/.config/quillet"},
                      SettingsDirectoryCase{"systemFolderWritableByRoot", true, true, false, "",
                                            "/home/u/.config/quillet"},
                      SettingsDirectoryCase{"systemFolderHoldingAFile", true, true, true, "/cfg", "/cfg/quillet"}),
    RowName());

struct SystemFolderCase {
    const char* name;
    const char* folder;
    bool expected;
};

class FixedSystemFolderTest : public ::testing::TestWithParam<SystemFolderCase> {};

// "/usr/bin", "/usr/local/bin" and "/bin" count only exactly, while "/opt" counts with everything
// below it; "/optional/bin" shares only characters with "/opt", and the root "" counts as no
// system folder.
TEST_P(FixedSystemFolderTest, shouldKnowTheFoldersOfTheSystemsPrograms)
{
    EXPECT_EQ(IsFixedSystemFolder(QString::fromUtf8(GetParam().folder)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FixedSystemFolderTest,
                         ::testing::Values(SystemFolderCase{"usrBin", "/usr/bin", true},
                                           SystemFolderCase{"usrLocalBin", "/usr/local/bin", true},
                                           SystemFolderCase{"bin", "/bin", true}, SystemFolderCase{"opt", "/opt", true},
                                           SystemFolderCase{"belowOpt", "/opt/quillet/bin", true},
                                           SystemFolderCase{"optLookAlike", "/optional/bin", false},
                                           SystemFolderCase{"belowUsrBin", "/usr/bin/sub", false},
                                           SystemFolderCase{"home", "/home/u/quillet/build/release", false},
                                           SystemFolderCase{"root", "", false}),
                         RowName());

// Each test gets its own list folder; only the ".list" files name packaged folders, so the
// ".conffiles" file is there to be ignored.
class PackageManagerListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Write("coreutils.list", "/.\n/usr\n/usr/bin\n/usr/bin/cat\n");
        // Written without a final newline, so the last line must still be read as a whole line.
        Write("quillet.list", "/.\n/usr/lib/quillet\n/usr/lib/quillet/quillet");
        Write("other.conffiles", "/srv/tools\n");
    }
    void Write(const char* name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    QTemporaryDir m_dir;
};

TEST_F(PackageManagerListTest, shouldFindAFolderThatAPackageLists)
{
    EXPECT_TRUE(IsListedByPackageManager(QStringLiteral("/usr/bin"), m_dir.path()));
    EXPECT_TRUE(IsListedByPackageManager(QStringLiteral("/usr/lib/quillet"), m_dir.path()));
}

// A folder matches only a whole line of a ".list" file: "/usr/bi" and "/usr/lib" are mere
// prefixes, "/srv/tools" appears only in a ".conffiles" file, and a list folder that does not
// exist yields false.
TEST_F(PackageManagerListTest, shouldNotTakeAPartOfALineOrAnotherFileForTheFolder)
{
    EXPECT_FALSE(IsListedByPackageManager(QStringLiteral("/usr/bi"), m_dir.path()));
    EXPECT_FALSE(IsListedByPackageManager(QStringLiteral("/usr/lib"), m_dir.path()));
    EXPECT_FALSE(IsListedByPackageManager(QStringLiteral("/srv/tools"), m_dir.path()));
    EXPECT_FALSE(IsListedByPackageManager(QString(), m_dir.path())) << "\"/.\" names no folder";
    EXPECT_FALSE(IsListedByPackageManager(QStringLiteral("/usr/bin"), m_dir.filePath(QStringLiteral("missing"))));
}

// The base system lists the users' and temporary folders too; only the system's own trees count.
TEST_F(PackageManagerListTest, shouldCountOnlyTheSystemsTreesAsSystemFolders)
{
    // These lists add folders that a package names but that lie outside the system's trees:
    // "/home", "/tmp", "/var" and what lies below them, and "/usrlocal/tools", whose name only
    // looks like "/usr/local".
    Write("base-files.list", "/.\n/home\n/root\n/srv\n/tmp\n/var\n/var/tmp\n/lib\n");
    Write("tools.list", "/.\n/home/u/tools\n/lib64/tools\n/var/lib/tools\n/usrlocal/tools\n");
    // Listed "/lib" and "/lib64/tools" count, while unlisted "/usr/share/x" does not;
    // "/usr/local/bin" and "/opt/quillet" count without being listed, as fixed system folders.
    const struct {
        const char* folder;
        bool expected;
    } cases[] = {
        {"/tmp", false},
        {"/home", false},
        {"/root", false},
        {"/srv", false},
        {"/var/tmp", false},
        {"/home/u/tools", false},
        {"/home/u/build", false},
        {"/var/lib/tools", false},
        {"/usrlocal/tools", false},
        {"/usr/share/x", false},
        {"", false},
        {"/usr/lib/quillet", true},
        {"/lib", true},
        {"/lib64/tools", true},
        {"/usr/bin", true},
        {"/usr/local/bin", true},
        {"/opt/quillet", true},
    };
    // The streamed folder names the failing row, since the rows share one test.
    for (const auto& c : cases)
        EXPECT_EQ(IsSystemFolder(QString::fromUtf8(c.folder), m_dir.path()), c.expected) << c.folder;
}

// SettingsFilePath joins the settings folder and "Quillet.ini" with a "/", so the root folder ""
// yields "/Quillet.ini" and non-ASCII names pass through unchanged.
TEST(AppEnvironmentSettingsFile, shouldNameQuilletIniInTheSettingsFolder)
{
    const struct {
        const char* folder;
        const char* file;
    } cases[] = {
        {"", "/Quillet.ini"},  // the root folder is the empty text
        {"/first", "/first/Quillet.ini"},
        {"/ツール", "/ツール/Quillet.ini"},
    };
    for (const auto& c : cases) {
        AppEnvironment environment;
        environment.m_settingsDir = QString::fromUtf8(c.folder);
        EXPECT_EQ(environment.SettingsFilePath(), QString::fromUtf8(c.file)) << c.folder;
    }
}

}  // namespace
