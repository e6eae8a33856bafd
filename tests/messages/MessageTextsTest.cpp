/*
 * Checks the user messages built from CFileException values: FileErrorText for one file,
 * NotAddedText for files left out of the list, and StartupMessageText and FileErrorLines for
 * problems at start. SaveFailureText and SaveRefusedText cover saving. Every file name is expected
 * shown through the display escapes and wrapped in U+2068 and U+2069, so a name cannot reorder or
 * break the sentence around it.
 */
#include "messages/MessageTexts.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QString>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// A row gives the exception's cause, its system error number (-1 where there is none), the file,
// and the whole text expected.
struct FileErrorCase {
    const char* name;
    int cause;
    long osError;
    QString file;
    QString expected;
};

class FileErrorTextTable : public ::testing::TestWithParam<FileErrorCase> {};

TEST_P(FileErrorTextTable, shouldNameFileAndCause)
{
    const FileErrorCase& c = GetParam();
    EXPECT_EQ(FileErrorText(CFileException(c.cause, c.osError, c.file)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FileErrorTextTable,
    ::testing::Values(
        FileErrorCase{"fileNotFound", CFileException::fileNotFound, ENOENT, QStringLiteral("/a/b.txt"),
                      QStringLiteral("ファイル \u2068/a/b.txt\u2069 が見つかりません。")},
        FileErrorCase{"accessDenied", CFileException::accessDenied, EACCES, QStringLiteral("/a/b.txt"),
                      QStringLiteral("ファイル \u2068/a/b.txt\u2069 へのアクセスが拒否されました。")},
        FileErrorCase{"folder", CFileException::accessDenied, EISDIR, QStringLiteral("/a/dir"),
                      QStringLiteral("\u2068/a/dir\u2069 はフォルダーのため、チェックサムを計算できません。")},
        FileErrorCase{"sharingViolation", CFileException::sharingViolation, EWOULDBLOCK, QStringLiteral("/a/b.txt"),
                      QStringLiteral("ファイル \u2068/a/b.txt\u2069 は他のプログラムが使用中のため、開けません。")},
        FileErrorCase{"badPath", CFileException::badPath, -1, QStringLiteral("/a/\x01"),
                      QStringLiteral("パス \u2068/a/\\u0001\u2069 は無効です。")},
        FileErrorCase{"pathWithLineBreak", CFileException::badPath, -1, QStringLiteral("/a/b\nc.txt"),
                      QStringLiteral("パス「\u2068/a/b\\nc.txt\u2069」は改行を含むため、一覧に保存できません。")},
        FileErrorCase{"invalidFile", CFileException::invalidFile, -1, QStringLiteral("/dev/zero"),
                      QStringLiteral("\u2068/dev/zero\u2069 は通常のファイルではありません。")},
        FileErrorCase{
            "hardIO", CFileException::hardIO, EIO, QStringLiteral("/a/b.txt"),
            QStringLiteral("ファイル \u2068/a/b.txt\u2069 の読み書き中にハードウェアのエラーが発生しました。")},
        FileErrorCase{
            "diskFull", CFileException::diskFull, ENOSPC, QStringLiteral("/a/Quillet.ini"),
            QStringLiteral("ディスクに空きがないため、ファイル \u2068/a/Quillet.ini\u2069 を書き込めません。")},
        FileErrorCase{"tooManyOpenFiles", CFileException::tooManyOpenFiles, EMFILE, QStringLiteral("/a/b.txt"),
                      QStringLiteral("開いているファイルが多すぎるため、\u2068/a/b.txt\u2069 を開けません。")},
        FileErrorCase{"genericWithoutSystemReason", CFileException::genericException, -1, QStringLiteral("/a/%1.txt"),
                      QStringLiteral("ファイル \u2068/a/%1.txt\u2069 でエラーが発生しました。")}),
    RowName());

// With a real error number, the generic sentence goes on with an opening bracket and the system's
// own wording from strerror, read as local 8-bit text.
TEST(FileErrorTextReason, shouldNameTheSystemsReasonForAGenericError)
{
    const QString text =
        FileErrorText(CFileException(CFileException::genericException, EXDEV, QStringLiteral("/a/b.txt")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("ファイル \u2068/a/b.txt\u2069 でエラーが発生しました (")));
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EXDEV))));
}

struct NotAddedCase {
    const char* name;
    std::vector<CFileException> errors;
    QString expected;
};

class NotAddedTextTable : public ::testing::TestWithParam<NotAddedCase> {};

// Each reason a file was left out is counted apart, so that no file is said to be unreadable when
// only its name could not be kept.
TEST_P(NotAddedTextTable, shouldCountTheFilesLeftOutByReason)
{
    EXPECT_EQ(NotAddedText(GetParam().errors).toStdString(), GetParam().expected.toStdString());
}

// The three reasons counted apart: badPath with -1 for a line break in the name, badPath with
// EILSEQ for bytes that cannot be saved in the list, and a sharing violation, which counts as
// unreadable.
const CFileException kLineBreak(CFileException::badPath, -1, QStringLiteral("/a/two\nlines"));
const CFileException kRawBytes(CFileException::badPath, EILSEQ, DecodeFileName(QByteArray("/a/\xFF")));
const CFileException kLocked(CFileException::sharingViolation, EWOULDBLOCK, QStringLiteral("/a/locked"));
const QString kLineBreakLine = QStringLiteral("件のファイルは名前に改行を含むため、一覧に追加していません。");
const QString kNameLine = QStringLiteral("件のファイルは名前を一覧に保存できないため、一覧に追加していません。");
const QString kUnreadLine = QStringLiteral("件のファイルを読み取れなかったため、一覧に追加していません。");

// The lines come in a fixed order, line breaks first, then names, then unreadable files, whatever
// order the errors arrive in. everyReason's four errors (two line breaks, one raw name, one lock)
// give 2, 1 and 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, NotAddedTextTable,
    ::testing::Values(NotAddedCase{"lineBreak", {kLineBreak}, QStringLiteral("1 ") + kLineBreakLine},
                      NotAddedCase{"rawBytes", {kRawBytes}, QStringLiteral("1 ") + kNameLine},
                      NotAddedCase{"unreadable", {kLocked, kLocked}, QStringLiteral("2 ") + kUnreadLine},
                      NotAddedCase{"everyReason",
                                   {kLocked, kLineBreak, kRawBytes, kLineBreak},
                                   QStringLiteral("2 ") + kLineBreakLine + QStringLiteral("\n1 ") + kNameLine +
                                       QStringLiteral("\n1 ") + kUnreadLine}),
    RowName());

// StartupMessageText takes the settings file's error if any, whether the list is open elsewhere,
// and the unreadable files. Here only the file count reaches the text. FileErrorLines gives one
// FileErrorText per file, joined by newlines with no final newline.
TEST(StartupMessageText, shouldCountTheUnreadableFilesAndNameThemInTheDetails)
{
    const std::vector<CFileException> errors = {
        CFileException(CFileException::sharingViolation, EWOULDBLOCK, QStringLiteral("/a/locked.txt")),
        CFileException(CFileException::accessDenied, EISDIR, QStringLiteral("/a/dir")),
    };

    const QString text = StartupMessageText(std::nullopt, false, errors);
    const QString details = FileErrorLines(errors);

    EXPECT_EQ(text,
              QStringLiteral("2 件のファイルを読み込めませんでした。チェックサムは空のまま、一覧に残してあります。"));
    EXPECT_EQ(details,
              QStringLiteral("ファイル \u2068/a/locked.txt\u2069 は他のプログラムが使用中のため、開けません。\n"
                             "\u2068/a/dir\u2069 はフォルダーのため、チェックサムを計算できません。"));
}

// With a settings error, the text starts with the settings-file sentences, then a blank line, then
// the unreadable-file count. EISDIR names a folder, and invalidFile with EILSEQ names the
// encodings that can be read. A list open elsewhere gets a sentence of its own, and with nothing
// to report the text is empty. Only the first line of SaveRefusedText is checked.
TEST(StartupMessageText, shouldSayWhyTheSettingsFileCannotBeUsedAndNothingIsSaved)
{
    const CFileException folder(CFileException::accessDenied, EISDIR, QStringLiteral("/a/Quillet.ini"));
    const CFileException encoding(CFileException::invalidFile, EILSEQ, QStringLiteral("/a/Quillet.ini"));
    const std::vector<CFileException> unreadable = {
        CFileException(CFileException::accessDenied, EISDIR, QStringLiteral("/a/dir"))};

    EXPECT_EQ(
        StartupMessageText(folder, false, unreadable),
        QStringLiteral("設定ファイルを読み込めないため、一覧は空で始まります。この実行での変更は保存されません。\n"
                       "設定ファイル \u2068/a/Quillet.ini\u2069 はフォルダーのため、読み込めません。\n\n"
                       "1 件のファイルを読み込めませんでした。チェックサムは空のまま、一覧に残してあります。"));
    EXPECT_TRUE(
        StartupMessageText(encoding, false, {})
            .endsWith(QStringLiteral("設定ファイル \u2068/a/Quillet.ini\u2069 は読み取れない文字コードで書かれています "
                                     "(読めるのは UTF-8 と、BOM 付きの "
                                     "UTF-16LE です)。")));
    EXPECT_EQ(StartupMessageText(std::nullopt, true, {}),
              QStringLiteral("この一覧は別の Quillet で開かれています。このウィンドウでの変更は保存されません。"));
    EXPECT_EQ(StartupMessageText(std::nullopt, false, {}), QString());

    EXPECT_EQ(SaveFailureText(folder),
              QStringLiteral("一覧を保存できませんでした。\n設定ファイル \u2068/a/Quillet.ini\u2069 "
                             "はフォルダーのため、書き込めません。"));
    EXPECT_EQ(SaveRefusedText(encoding).section(u'\n', 0, 0),
              QStringLiteral("起動時に設定ファイルを読み込めなかったため、上書きせずに終了します。この実行での一覧の変"
                             "更は保存されていません。"));
}

// A badPath with EILSEQ says the name cannot go into a UTF-16 settings file and shows the byte
// 0xFF as \xFF. changedWhileRead says the checksum was not updated.
TEST(FileErrorTextEscapes, shouldShowBytesThatAreNotUtf8AsEscapesAndNameAChangedFile)
{
    const QString raw = DecodeFileName("/a/\xFF.bin");
    EXPECT_EQ(FileErrorText(CFileException(CFileException::badPath, EILSEQ, raw)),
              QStringLiteral("パス「\u2068/a/\\xFF.bin\u2069」は UTF-8 でないバイトを含むため、UTF-16 "
                             "の設定ファイルには保存できません。"));
    EXPECT_EQ(
        FileErrorText(CFileException(CFileException::changedWhileRead, -1, QStringLiteral("/a/b.log"))),
        QStringLiteral("読み取り中にファイル \u2068/a/b.log\u2069 が変更されました。チェックサムは更新していません。"));
}

// A name cannot reorder the sentence it stands in, nor add a line to it.
TEST(FileErrorTextEscapes, shouldSetAHostileNameApartAndShowWhatItHides)
{
    // The right-to-left override and the line separator both come out as escapes inside the
    // isolating marks. The name therefore neither reverses the sentence nor adds a line to it.
    EXPECT_EQ(FileErrorText(CFileException(CFileException::fileNotFound, ENOENT,
                                           QStringLiteral("/a/\u202Egpj.exe\u2028MD5:ffff"))),
              QStringLiteral("ファイル \u2068/a/\\u202Egpj.exe\\u2028MD5:ffff\u2069 が見つかりません。"));
}

// The failure line is followed, on a new line, by the same sentence FileErrorText gives in the
// diskFull row.
TEST(SaveFailureText, shouldNameTheSettingsFileThatCouldNotBeSaved)
{
    const QString text =
        SaveFailureText(CFileException(CFileException::diskFull, ENOSPC, QStringLiteral("/a/Quillet.ini")));
    EXPECT_EQ(text, QStringLiteral("一覧を保存できませんでした。\nディスクに空きがないため、ファイル "
                                   "\u2068/a/Quillet.ini\u2069 を書き込めません。"));
}

}  // namespace
