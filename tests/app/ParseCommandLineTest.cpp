#include "app/CommandLine.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QString kStartDir = QStringLiteral("/home/u");
const QString kRunningDir = QStringLiteral("/usr/lib/quillet");

struct SwitchCase {
    const char* name;
    QStringList arguments;
    int expectedCount;
};

void PrintTo(const SwitchCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class SwitchCountTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchCountTest, CountsOnlyWholeExactSwitches)
{
    const SwitchCase& testCase = GetParam();
    EXPECT_EQ(ParseCommandLine(testCase.arguments, kStartDir, kRunningDir).switchCount, testCase.expectedCount);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SwitchCountTest,
    ::testing::Values(
        SwitchCase{"none", {"/opt/q/quillet", "file.txt"}, 0},
        SwitchCase{"first_argument", {"-Q406"}, 1},
        SwitchCase{"middle", {"/opt/q/quillet", "-Q406", "file.txt"}, 1},
        SwitchCase{"last", {"/opt/q/quillet", "file.txt", "-Q406"}, 1},
        SwitchCase{"twice", {"/opt/q/quillet", "-Q406", "x", "-Q406"}, 2},
        SwitchCase{"lower_case", {"/opt/q/quillet", "-q406"}, 0},
        SwitchCase{"longer", {"/opt/q/quillet", "-Q4060"}, 0},
        SwitchCase{"prefixed", {"/opt/q/quillet", "x-Q406"}, 0},
        SwitchCase{"with_blank", {"/opt/q/quillet", " -Q406", "-Q406 "}, 0},
        SwitchCase{"double_dash", {"/opt/q/quillet", "--Q406"}, 0},
        SwitchCase{"without_dash", {"/opt/q/quillet", "Q406"}, 0},
        SwitchCase{"as_path", {"/opt/q/-Q406"}, 0},
        SwitchCase{"empty_list", {}, 0}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

struct DirectoryCase {
    const char* name;
    QStringList arguments;
    QString startDir;
    QString runningDir;
    QString expectedDir;
};

void PrintTo(const DirectoryCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class ExeDirTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(ExeDirTest, DerivesAbsoluteCleanDirectory)
{
    const DirectoryCase& testCase = GetParam();
    EXPECT_EQ(ParseCommandLine(testCase.arguments, testCase.startDir, testCase.runningDir).exeDir,
              testCase.expectedDir);
}

INSTANTIATE_TEST_SUITE_P(
    FirstArgument, ExeDirTest,
    ::testing::Values(
        DirectoryCase{"absolute", {"/opt/quillet/quillet"}, kStartDir, kRunningDir, "/opt/quillet"},
        DirectoryCase{"relative", {"build/quillet"}, kStartDir, kRunningDir, "/home/u/build"},
        DirectoryCase{"dot_slash", {"./quillet"}, kStartDir, kRunningDir, "/home/u"},
        DirectoryCase{"parent", {"../bin/quillet"}, kStartDir, kRunningDir, "/home/bin"},
        DirectoryCase{"redundant_components", {"/opt//q/./x/../quillet"}, kStartDir, kRunningDir, "/opt/q"},
        DirectoryCase{"trailing_separator", {"tools/"}, kStartDir, kRunningDir, "/home/u/tools"},
        DirectoryCase{"blanks", {"/opt/my apps/quillet", "-Q406"}, kStartDir, kRunningDir, "/opt/my apps"},
        DirectoryCase{"relative_with_blanks", {"my apps/quillet"}, "/home/a user", kRunningDir,
                      "/home/a user/my apps"},
        DirectoryCase{"non_ascii", {QString::fromUtf8("/home/\u00fc/\u30c7\u30fc\u30bf/quillet")}, kStartDir,
                      kRunningDir, QString::fromUtf8("/home/\u00fc/\u30c7\u30fc\u30bf")},
        DirectoryCase{"only_first_argument_counts", {"/opt/q/quillet", "/elsewhere/file"}, kStartDir,
                      kRunningDir, "/opt/q"},
        DirectoryCase{"bare_name", {"quillet", "-Q406"}, kStartDir, kRunningDir, kRunningDir},
        DirectoryCase{"switch_as_first", {"-Q406"}, kStartDir, kRunningDir, kRunningDir},
        DirectoryCase{"backslash_is_no_separator", {"C:\\Tools\\quillet.exe"}, kStartDir, kRunningDir,
                      kRunningDir},
        DirectoryCase{"empty_first", {""}, kStartDir, kRunningDir, kRunningDir},
        DirectoryCase{"no_arguments", {}, kStartDir, kRunningDir, kRunningDir},
        DirectoryCase{"running_dir_unknown", {"quillet"}, kStartDir, "", kStartDir},
        DirectoryCase{"root", {"/quillet"}, kStartDir, kRunningDir, ""},
        DirectoryCase{"root_doubled", {"//quillet"}, kStartDir, kRunningDir, ""},
        DirectoryCase{"root_by_dot", {"./quillet"}, "/", kRunningDir, ""},
        DirectoryCase{"root_by_parent", {"../../quillet"}, kStartDir, kRunningDir, ""},
        DirectoryCase{"relative_from_root", {"opt/quillet"}, "/", kRunningDir, "/opt"},
        DirectoryCase{"running_dir_root", {"quillet"}, kStartDir, "/", ""}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

}  // namespace
