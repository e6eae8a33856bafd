/*
 * Turns the program's argument list into a mode, absolute paths and the first offending argument,
 * and supplies the usage text. ReadProgramArguments walks the arguments once, skipping Qt's
 * options and their values through the lookup tables and helpers above it, collects everything
 * else as paths, and only after the loop decides the mode from the flags it gathered.
 */
#include "app/ProgramArguments.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Qt's own options that take the next argument as their value (QGuiApplication, QApplication and the
// X11 platform read these), written without their leading dash; Qt also takes them with two.
constexpr std::array<std::u16string_view, 16> kQtOptionsWithValue = {
    u"platform",
    u"platformpluginpath",
    u"platformtheme",
    u"plugin",
    u"qwindowgeometry",
    u"geometry",
    u"qwindowtitle",
    u"title",
    u"qwindowicon",
    u"icon",
    u"display",
    u"session",
    u"style",
    u"stylesheet",
    u"name",
    u"visual",
};
constexpr std::array<std::u16string_view, 6> kQtFlags = {u"reverse", u"widgetcount", u"nograb",
                                                         u"dograb",  u"sync",        u"testability"};
// Options that carry their value after '='.
constexpr std::array<std::u16string_view, 4> kQtOptionsWithEqualsValue = {u"qmljsdebugger=", u"style=", u"stylesheet=",
                                                                          u"platform="};

// The option's name without one or two leading dashes; empty for an argument that is no option.
QStringView OptionName(const QString& argument)
{
    // Two dashes are tested first, since an argument starting with "--" also starts with one dash.
    if (argument.startsWith(QStringLiteral("--")))
        return QStringView(argument).mid(2);
    if (argument.startsWith(u'-'))
        return QStringView(argument).mid(1);
    return {};
}

// Exact, case-sensitive comparison: "-Platform" matches nothing here and so becomes a path.
bool IsOneOf(QStringView name, const auto& names)
{
    return std::any_of(names.begin(), names.end(), [name](std::u16string_view known) {
        return name == QStringView(known.data(), static_cast<qsizetype>(known.size()));
    });
}

// A prefix match, so "-style=fusion" is skipped whole while "-style" alone takes the next
// argument.
bool StartsWithOneOf(QStringView name, const auto& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [name](std::u16string_view prefix) {
        return name.startsWith(QStringView(prefix.data(), static_cast<qsizetype>(prefix.size())));
    });
}

QString AbsolutePath(const QString& path, const QString& startDir)
{
    // Relative paths hang off the start directory and cleanPath folds "." and "..": "../a" from
    // "/home/u/w" becomes "/home/u/a".
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : startDir + u'/' + path);
}

}  // namespace

ProgramArguments ReadProgramArguments(const QStringList& arguments, const QString& startDir)
{
    ProgramArguments result;
    bool check = false;
    bool help = false;
    bool optionsEnded = false;
    // Index 0 is the program's name and is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is never an option and falls through as a path, as is everything once "--"
        // has been seen.
        if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1) {
            const QStringView name = OptionName(argument);
            if (argument == QStringLiteral("-Q406"))
                continue;
            if (argument == QStringLiteral("--")) {
                optionsEnded = true;
                continue;
            }
            if (argument == QStringLiteral("--check") || argument == QStringLiteral("-c")) {
                check = true;
                continue;
            }
            if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
                help = true;
                continue;
            }
            // Its value is skipped with it: in "-display :0 a.txt" only a.txt is a path; when the
            // option is last, the loop simply ends.
            if (IsOneOf(name, kQtOptionsWithValue)) {
                ++i;
                continue;
            }
            if (IsOneOf(name, kQtFlags) || StartsWithOneOf(name, kQtOptionsWithEqualsValue))
                continue;
            // Only the first unknown long option is kept; an unknown single-dash one such as "-x"
            // falls through and is taken as the path startDir/-x.
            if (argument.startsWith(QStringLiteral("--"))) {
                if (result.offending.isEmpty())
                    result.offending = argument;
                continue;
            }
        }
        result.paths.append(AbsolutePath(argument, startDir));
    }

    // Help wins over every error; then an unknown option; then --check with paths, which is an
    // error naming the first path and leaves no paths, so "--check a b" reports a's absolute path.
    if (help)
        result.mode = ProgramMode::Help;
    else if (!result.offending.isEmpty())
        result.mode = ProgramMode::UsageError;
    else if (check && !result.paths.isEmpty())
        result = {ProgramMode::UsageError, {}, result.paths.first()};
    else if (check)
        result.mode = ProgramMode::Check;
    return result;
}

QString UsageText()
{
    return QStringLiteral(
        "使い方: quillet [ファイルまたはフォルダー...]\n"
        "        quillet --check\n"
        "\n"
        "ファイルやフォルダーを指定すると一覧に追加します。別の Quillet がこの一覧を開いているときは、\n"
        "そのウィンドウに渡して追加させ、すぐに終了します。\n"
        "\n"
        "  -c, --check   ウィンドウを開かずに一覧のファイルをすべて読み、保存された値と比べます。\n"
        "                変わらなかったもの以外を 1 行ずつ表示し、最後に集計を 1 行表示します。\n"
        "                終了コード: 0 すべて変化なしまたは新規、1 変更された、見つからない、\n"
        "                または読めないファイルあり、2 確認そのものの失敗 (設定ファイルがない、\n"
        "                読めない)、130/143 Ctrl+C や SIGTERM で中断\n"
        "  -h, --help    この説明を表示します。\n"
        "  --            以降の引数をすべてパスとして扱います。\n");
}
