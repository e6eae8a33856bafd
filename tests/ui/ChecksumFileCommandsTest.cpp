/*
 * Tests the context-menu commands that work with checksum files and the clipboard: saving the list
 * in md5sum format, verifying a checksum file through the result dialog, and comparing the current
 * row's file with a digest on the clipboard. Dialogs are answered either through
 * ChecksumFileDialog's next-answer hook or by WhenOpen callbacks, which inspect and close the real
 * dialog while ChooseFromContextMenu runs. Coreutils tools run through md5sumtool give the
 * reference digests and check the saved file. ReadAsShown lays out a rich-text comparison with
 * QTextDocument, so that its text, its table columns and the fonts of its digits can be checked.
 * TearDown consumes any answer left unused and resets the remembered folder, so that no test
 * passes state on to the next.
 */
#include "tests/support/ExclusiveLock.h"
#include "tests/support/Md5sumTool.h"
#include "tests/ui/UiTestFixture.h"
#include "tests/ui/WhenOpen.h"

#include "messages/ProblemListing.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/ChecksumFileDialog.h"
#include "ui/LastFolder.h"
#include "ui/MessageService.h"
#include "ui/VerificationResultDlg.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

// MD5 digests of the contents "abc" and "a", the two contents most tests write.
const QString kHexOfAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
const QString kHexOfA = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");

// A name as the program's texts show it within a sentence or a line: set apart from the text around it.
QString Isolated(const QString& shown)
{
    // U+2068 and U+2069 open and close a first-strong isolate, so a right-to-left name cannot
    // reorder the words around it.
    return QChar(0x2068) + shown + QChar(0x2069);
}

// What the result dialog showed.
struct ShownResult {
    QString file;
    QString digests;
    // The counts default to -1, the same value count gives for a missing label, so an unread count
    // can never pass for a real zero.
    int matched = -1;
    int mismatched = -1;
    int missing = -1;
    int unreadable = -1;
    int malformed = -1;
    QStringList problems;
};

class ChecksumFileCommandsTest : public UiTestFixture {
protected:
    void TearDown() override
    {
        // An answer that no dialog took, after a failure, must not reach the next test: one more is
        // set, so that the dialog asked for here takes the answer and shows nothing.
        ChecksumFileDialog::SetNextAnswerForTesting(std::nullopt);
        static_cast<void>(ChecksumFileDialog::GetOpenFileName(nullptr));
        // The folder one test remembers must not become the next test's starting folder.
        LastFolder::ResetForTesting();
        UiTestFixture::TearDown();
    }

    // Runs the verification through the menu with the checksum file as the open dialog's answer,
    // and reads the result dialog, which it then closes with its OK button.
    std::optional<ShownResult> VerifyThroughTheMenu(const QString& checksumFile)
    {
        // The open dialog that the verify command shows takes this answer; the WhenOpen callback
        // then reads the result dialog once it appears.
        ChecksumFileDialog::SetNextAnswerForTesting(checksumFile);
        std::optional<ShownResult> shown;
        ChooseFromContextMenu("verifyChecksumFileAction", [&] {
            WhenOpen<VerificationResultDlg>([&](VerificationResultDlg* dialog) {
                ShownResult result;
                // count reads a label as an integer; a missing label fails the test and yields -1.
                const auto count = [dialog](const char* name) {
                    const auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
                    EXPECT_NE(label, nullptr) << name;
                    return label != nullptr ? label->text().toInt() : -1;
                };
                result.matched = count("matchedCount");
                result.mismatched = count("mismatchedCount");
                result.missing = count("missingCount");
                result.unreadable = count("unreadableCount");
                result.malformed = count("malformedCount");
                result.file = dialog->findChild<QLabel*>(QStringLiteral("checksumFileLabel"))->text();
                result.digests = dialog->findChild<QLabel*>(QStringLiteral("digestLabel"))->text();
                result.problems =
                    dialog->findChild<QPlainTextEdit*>(QStringLiteral("problemList"))->toPlainText().split(u'\n');
                // The result dialog must be a child of the main window.
                EXPECT_EQ(dialog->parentWidget(), &Window());
                shown = result;
                QTest::keyClick(dialog, Qt::Key_Return);
            });
        });
        // shown stays empty if no result dialog opened, which every caller asserts against.
        return shown;
    }

    // The checksum texts of the list's records, in order.
    QStringList RecordChecksums()
    {
        QStringList checksums;
        for (int i = 0; i < List().GetCount(); ++i)
            checksums << List().GetAt(i).GetChecksumText();
        return checksums;
    }

    static void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    // The digest that a coreutils tool (sha256sum, b2sum, ...) gives the file.
    static QString DigestByTool(const QString& tool, const QString& path)
    {
        // The tool runs with / as its working directory, and the path follows --, so a name
        // starting with - is not read as an option. The digest is the output up to the first
        // space.
        const md5sumtool::Run run =
            md5sumtool::Shell(QStringLiteral("/"), QStringLiteral("%1 -- '%2'").arg(tool, path));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QString::fromLatin1(run.out.left(run.out.indexOf(' ')));
    }
};

TEST_F(ChecksumFileCommandsTest, shouldOfferTheThreeEntriesBeforeTheAboutEntry)
{
    ShowWindow();
    // Without an action, ChooseFromContextMenu returns the entries' texts in order, with --- for
    // the separator: five checksum entries, then the about entry.
    EXPECT_EQ(
        ChooseFromContextMenu(),
        (QStringList{QStringLiteral("フォルダーを追加(&D)..."), QStringLiteral("見つからない行をすべて削除(&R)..."),
                     QStringLiteral("MD5 チェックサムファイルに保存(&S)..."),
                     QStringLiteral("チェックサムファイルで検証(&V)..."),
                     QStringLiteral("クリップボードのチェックサムと比較(&C)"), QStringLiteral("---"),
                     QStringLiteral("バージョン情報 Quillet(&A)...")}));
}

TEST_F(ChecksumFileCommandsTest, shouldSaveTheListAsAChecksumFileThatMd5sumAccepts)
{
    // A name with a space, one with non-ASCII letters, one with a backslash, and a path added
    // twice cover md5sum's naming rules.
    const QString a = MakeFile(QStringLiteral("a b.txt"), "abc");
    const QString b = MakeFile(QStringLiteral("日本語.txt"), "a");
    const QString c = MakeFile(QStringLiteral("back\\slash"), "abc");
    AddToList({a, b, c, a});
    ShowWindow();
    const QString target = PathIn(QStringLiteral("Quillet.md5"));
    ChecksumFileDialog::SetNextAnswerForTesting(target);

    ChooseFromContextMenu("saveChecksumFileAction");

    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Each line is the digest, two spaces and the path. A path with a backslash starts its line
    // with one and has its backslashes doubled, as GNU md5sum escapes them. Each record is written
    // once, duplicates included.
    EXPECT_EQ(written.readAll(),
              (kHexOfAbc + QStringLiteral("  ") + a + u'\n' + kHexOfA + QStringLiteral("  ") + b + u'\n' + u'\\' +
               kHexOfAbc + QStringLiteral("  ") + QString(c).replace(u'\\', QStringLiteral("\\\\")) + u'\n' +
               kHexOfAbc + QStringLiteral("  ") + a + u'\n')
                  .toUtf8());
    EXPECT_TRUE(m_messages.empty());
    const auto* status = Window().findChild<QLabel*>(QStringLiteral("statusLine"));
    ASSERT_NE(status, nullptr);
    // The status line ends with the number of lines saved, 4.
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("保存しました（4 件）"))) << status->text().toStdString();
    // md5sum -c must read all four lines back as OK, which proves the escaping matches the tool's
    // own.
    const md5sumtool::Check check = md5sumtool::CheckWithMd5sum(QStringLiteral("/"), target);
    EXPECT_EQ(check.run.exitCode, 0) << check.run.err.toStdString();
    ASSERT_EQ(check.lines.size(), 4u);
    for (const md5sumtool::CheckLine& line : check.lines)
        EXPECT_EQ(line.verdict.toStdString(), "OK") << line.printed.toStdString();
}

TEST_F(ChecksumFileCommandsTest, shouldLeaveOutRecordsWithoutAChecksumAndSaySoHowMany)
{
    const QString readable = MakeFile(QStringLiteral("readable.txt"), "abc");
    const QString locked = MakeFile(QStringLiteral("locked.txt"), "abc");
    QFile ini(PathIn(QStringLiteral("Quillet.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The ini names locked.txt twice, readable.txt once and a missing gone.txt, with CRLF line
    // ends.
    ini.write(QStringLiteral("[SYSTEM]\r\nITEMCOUNT=4\r\n[ITEM0]\r\nFILEPATH=%1\r\n[ITEM1]\r\nFILEPATH=%2\r\n"
                             "[ITEM2]\r\nFILEPATH=%1\r\n[ITEM3]\r\nFILEPATH=%3\r\n")
                  .arg(locked, readable, PathIn(QStringLiteral("gone.txt")))
                  .toUtf8());
    ini.close();
    {
        // Unreadable while the list is loaded: the record keeps its path and gets no checksum.
        const ExclusiveLock lock(locked);
        LoadList();
        // TakeUnreadableAtLoad's result is discarded; only the empty checksums of the records
        // matter here.
        static_cast<void>(List().TakeUnreadableAtLoad());
    }
    ShowWindow();
    // Only readable.txt has a checksum; both locked records and the missing file have empty text.
    ASSERT_EQ(RecordChecksums(), (QStringList{QString(), kHexOfAbc, QString(), QString()}));
    const QString target = PathIn(QStringLiteral("partial.md5"));
    ChecksumFileDialog::SetNextAnswerForTesting(target);

    ChooseFromContextMenu("saveChecksumFileAction");

    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Only the record with a checksum is written.
    EXPECT_EQ(written.readAll(), (kHexOfAbc + QStringLiteral("  ") + readable + u'\n').toUtf8());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    // One warning says that 1 checksum was saved and 3 files were left out, 1 missing and 2
    // unreadable when the list was loaded.
    EXPECT_TRUE(m_messages[0].text.contains(QStringLiteral("1 件のチェックサムを")))
        << m_messages[0].text.toStdString();
    EXPECT_TRUE(m_messages[0].text.contains(
        QStringLiteral("チェックサムのない 3 件のファイル (見つからないもの 1 件、起動時に読み取れなかったもの 2 件)")))
        << m_messages[0].text.toStdString();
}

TEST_F(ChecksumFileCommandsTest, shouldOpenNoDialogWhenThereIsNothingToSave)
{
    ShowWindow();
    ChecksumFileDialog::SetNextAnswerForTesting(PathIn(QStringLiteral("never.md5")));

    // With no checksum to save, the command warns before asking for a file, so the answer set
    // above is never taken and nothing is written.
    ChooseFromContextMenu("saveChecksumFileAction");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("保存できるチェックサムがありません。"));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("never.md5"))));
}

TEST_F(ChecksumFileCommandsTest, shouldReportAFailedWriteLikeAnyFileError)
{
    AddToList({MakeFile(QStringLiteral("a.txt"), "abc")});
    ShowWindow();
    // The target's folder does not exist, so the write fails with the same critical not-found
    // message as any file error, and the window stays open.
    const QString target = PathIn(QStringLiteral("no such folder/Quillet.md5"));
    ChecksumFileDialog::SetNextAnswerForTesting(target);

    ChooseFromContextMenu("saveChecksumFileAction");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("ファイル %1 が見つかりません。").arg(Isolated(target)));
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(ChecksumFileCommandsTest, shouldProposeQuilletMd5InTheSaveDialogAndWriteNothingOnCancel)
{
    AddToList({MakeFile(QStringLiteral("a.txt"), "abc")});
    ShowWindow();
    std::optional<QString> proposed;
    bool existed = false;
    // No answer is set, so the real save dialog opens; it is read and then rejected.
    ChooseFromContextMenu("saveChecksumFileAction", [&] {
        WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
            // value(0) gives an empty string when no file is selected, instead of failing.
            proposed = dialog->selectedFiles().value(0);
            existed = QFile::exists(*proposed);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            dialog->reject();
        });
    });

    ASSERT_TRUE(proposed.has_value()) << "no save dialog opened";
    EXPECT_EQ(QFileInfo(*proposed).fileName(), QStringLiteral("Quillet.md5"));
    EXPECT_TRUE(m_messages.empty());
    // Cancel must leave the proposed path as it found it: an absent file stays absent and an
    // existing one stays.
    EXPECT_EQ(QFile::exists(*proposed), existed);
}

TEST_F(ChecksumFileCommandsTest, shouldShowWhatMatchedAndWhyTheRestDidNot)
{
    const QString a = MakeFile(QStringLiteral("a.txt"), "abc");
    const QString changed = MakeFile(QStringLiteral("changed.txt"), "abc");
    MakeFile(QStringLiteral("gone.txt"), "abc");
    MakeDirectory(QStringLiteral("folder"));
    AddToList({a, changed});
    const QStringList checksumsBefore = RecordChecksums();
    // Six lines. a.txt in GNU form matches, and changed.txt mismatches once it is rewritten. One
    // line is malformed. gone.txt, upper case and with the binary marker, is missing once removed.
    // The folder in BSD form is unreadable, and a.txt again in BSD form by absolute path matches.
    // Counts: 2, 1, 1, 1, 1.
    const QString sums = MakeFile(QStringLiteral("sums.md5"),
                                  (kHexOfAbc + QStringLiteral("  a.txt\n") + kHexOfAbc +
                                   QStringLiteral("  changed.txt\n") + QStringLiteral("this is no checksum line\n") +
                                   kHexOfAbc.toUpper() + QStringLiteral(" *gone.txt\nMD5 (folder) = ") + kHexOfAbc +
                                   u'\n' + QStringLiteral("MD5 (") + a + QStringLiteral(") = ") + kHexOfAbc + u'\n')
                                      .toUtf8());
    // gone.txt is removed and changed.txt rewritten only after the sums are written, so their
    // lines describe the files as they were.
    QFile::remove(PathIn(QStringLiteral("gone.txt")));
    QFile changing(changed);
    ASSERT_TRUE(changing.open(QIODevice::WriteOnly));
    changing.write("abd");
    changing.close();
    ShowWindow();

    const std::optional<ShownResult> shown = VerifyThroughTheMenu(sums);

    ASSERT_TRUE(shown.has_value()) << "no result dialog";
    EXPECT_EQ(shown->matched, 2);
    EXPECT_EQ(shown->mismatched, 1);
    EXPECT_EQ(shown->missing, 1);
    EXPECT_EQ(shown->unreadable, 1);
    EXPECT_EQ(shown->malformed, 1);
    EXPECT_TRUE(shown->file.contains(sums));
    EXPECT_EQ(shown->digests, QStringLiteral("チェックサムの種類: MD5"));
    // Problems come in line order, one per line that did not match; the sixth line matched, so it
    // is absent.
    ASSERT_EQ(shown->problems.size(), 4) << shown->problems.join(u'\n').toStdString();
    EXPECT_TRUE(
        shown->problems[0].startsWith(QStringLiteral("2 行目  不一致  ") + Isolated(QStringLiteral("changed.txt"))));
    // A mismatch names the digest actually read, here that of the rewritten contents.
    EXPECT_TRUE(shown->problems[0].contains(QStringLiteral("実際: 4911e516e5aa21d327512e0c8b197616")))
        << shown->problems[0].toStdString();
    EXPECT_TRUE(shown->problems[1].startsWith(QStringLiteral("3 行目  形式が正しくない行  ") +
                                              Isolated(QStringLiteral("this is no checksum line"))));
    EXPECT_EQ(shown->problems[2], QStringLiteral("4 行目  見つからない  ") + Isolated(QStringLiteral("gone.txt")));
    EXPECT_TRUE(shown->problems[3].startsWith(QStringLiteral("5 行目  読み取れない  ") +
                                              Isolated(QStringLiteral("folder")) + QStringLiteral("  (")))
        << shown->problems[3].toStdString();
    // The check reads files; it changes neither the list nor its rows.
    EXPECT_EQ(RecordChecksums(), checksumsBefore);
    EXPECT_EQ(RowPaths(), (QStringList{a, changed}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ChecksumFileCommandsTest, shouldShowNamesWithLineBreaksAndRawBytesOnOneLineEach)
{
    const QByteArray root = QFile::encodeName(m_dir.path());
    // The file name holds a real newline, written as raw bytes. The first line escapes it as \n
    // and carries the digest of "a", while the file holds "abc", so it mismatches. The second line
    // names a missing file with the byte 0xFF.
    md5sumtool::WriteRawNamedFile(root + "/line\nfeed", "abc");
    const QString sums =
        MakeFile(QStringLiteral("sums.md5"), ("\\" + kHexOfA + QStringLiteral("  line\\nfeed\n")).toUtf8() +
                                                 kHexOfA.toLatin1() + "  missing-\xFF.txt\n");
    ShowWindow();

    const std::optional<ShownResult> shown = VerifyThroughTheMenu(sums);

    ASSERT_TRUE(shown.has_value()) << "no result dialog";
    ASSERT_EQ(shown->problems.size(), 2);
    // Each name shows on one line, with the newline as \n and the stray byte as \xFF.
    EXPECT_TRUE(shown->problems[0].startsWith(QStringLiteral("1 行目  不一致  ") +
                                              Isolated(QStringLiteral("line\\nfeed")) + QStringLiteral("  ")))
        << shown->problems[0].toStdString();
    EXPECT_EQ(shown->problems[1],
              QStringLiteral("2 行目  見つからない  ") + Isolated(QStringLiteral("missing-\\xFF.txt")));
}

TEST_F(ChecksumFileCommandsTest, shouldRefuseAChecksumFileWithoutAValidLine)
{
    ShowWindow();
    const QString sums = MakeFile(QStringLiteral("notes.txt"), "# nothing here\nhello\n\nworld\n");
    ChecksumFileDialog::SetNextAnswerForTesting(sums);

    ChooseFromContextMenu("verifyChecksumFileAction");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("%1 にはチェックサムの行がないため、検証できません。\n"
                                                 "形式が正しくない行が 2 行あります (最初は 2 行目)。")
                                      .arg(Isolated(sums)));
    EXPECT_TRUE(Window().findChildren<VerificationResultDlg*>().isEmpty());
}

TEST_F(ChecksumFileCommandsTest, shouldReportAChecksumFileThatCannotBeReadAndDoNothingOnCancel)
{
    ShowWindow();
    const QString missing = PathIn(QStringLiteral("missing.md5"));
    ChecksumFileDialog::SetNextAnswerForTesting(missing);
    ChooseFromContextMenu("verifyChecksumFileAction");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("ファイル %1 が見つかりません。").arg(Isolated(missing)));

    // A cancelled dialog, the nullopt answer, adds no message, so the count stays at 1.
    ChecksumFileDialog::SetNextAnswerForTesting(std::nullopt);
    ChooseFromContextMenu("verifyChecksumFileAction");
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(ChecksumFileCommandsTest, shouldCheckSha256AndBlake2bLinesAndNameBoth)
{
    const QString a = MakeFile(QStringLiteral("a.txt"), "abc");
    const QString b = MakeFile(QStringLiteral("b.txt"), "abc");
    // b2sum reads b.txt while it still holds "abc". b.txt is then rewritten to "abd", so its
    // BLAKE2b line mismatches and the a.txt SHA-256 line matches.
    const QString sha256 = DigestByTool(QStringLiteral("sha256sum"), a);
    const QString blake2b = DigestByTool(QStringLiteral("b2sum"), b);
    MakeFile(QStringLiteral("b.txt"), "abd");
    const QString sums =
        MakeFile(QStringLiteral("SHA256SUMS"),
                 (sha256 + QStringLiteral("  a.txt\nBLAKE2b (b.txt) = ") + blake2b + QStringLiteral("\n")).toUtf8());
    ShowWindow();

    const std::optional<ShownResult> shown = VerifyThroughTheMenu(sums);

    ASSERT_TRUE(shown.has_value()) << "no result dialog";
    EXPECT_EQ(shown->digests, QStringLiteral("チェックサムの種類: SHA-256, BLAKE2b-512"));
    EXPECT_EQ(shown->matched, 1);
    EXPECT_EQ(shown->mismatched, 1);
    ASSERT_EQ(shown->problems.size(), 1);
    // A mismatch names the digest kind, the digest in the file and the digest of the file as it is
    // now.
    EXPECT_EQ(shown->problems[0],
              QStringLiteral("2 行目  不一致  %1  (BLAKE2b-512, チェックサムファイル: %2, 実際: %3)")
                  .arg(Isolated(QStringLiteral("b.txt")), blake2b, DigestByTool(QStringLiteral("b2sum"), b)));
}

TEST_F(ChecksumFileCommandsTest, shouldCutEveryNameShownToOneLine)
{
    // A name of ten million characters, once in a line naming a file and once in a malformed line.
    const QString longName(10'000'000, u'x');
    const QString sums = MakeFile(QStringLiteral("long.md5"),
                                  (kHexOfA + QStringLiteral("  ") + longName + QStringLiteral("\nno checksum ") +
                                   longName + QStringLiteral("\n") + kHexOfA + QStringLiteral("  short.txt\n"))
                                      .toUtf8());
    ShowWindow();

    const std::optional<ShownResult> shown = VerifyThroughTheMenu(sums);

    ASSERT_TRUE(shown.has_value()) << "no result dialog";
    // The line with the long name counts as unreadable, and short.txt as missing.
    EXPECT_EQ(shown->unreadable, 1);
    EXPECT_EQ(shown->missing, 1);
    EXPECT_EQ(shown->malformed, 1);
    ASSERT_EQ(shown->problems.size(), 3);
    // At most 120 characters of any name, then "…"; the line naming the file shows it twice, once in
    // the reason.
    const QString cut = QString(120, u'x') + QStringLiteral("…");
    EXPECT_TRUE(
        shown->problems[0].startsWith(QStringLiteral("1 行目  読み取れない  ") + Isolated(cut) + QStringLiteral("  (")))
        << shown->problems[0].left(300).toStdString();
    EXPECT_EQ(shown->problems[0].count(QStringLiteral("…")), 2) << shown->problems[0].left(300).toStdString();
    // The malformed line is cut as a whole: "no checksum " takes 12 characters, which leaves 108
    // x's for 120 in all before the "…".
    EXPECT_EQ(shown->problems[1],
              QStringLiteral("2 行目  形式が正しくない行  ") +
                  Isolated(QStringLiteral("no checksum ") + QString(108, u'x') + QStringLiteral("…")));
    EXPECT_EQ(shown->problems[2], QStringLiteral("3 行目  見つからない  ") + Isolated(QStringLiteral("short.txt")));
    for (const QString& line : shown->problems) {
        EXPECT_FALSE(line.contains(QString(121, u'x'))) << line.left(300).toStdString();
        // No line holds more than one cut name's worth of x's and two cut names plus 80 characters
        // in length.
        EXPECT_LT(line.size(), 2 * 121 + 80) << line.left(300).toStdString();
    }
}

// However many lines did not match, the result lists the first ten thousand and says how many more
// there are; its button saves every one of them as text.
TEST_F(ChecksumFileCommandsTest, shouldListTheFirstLinesThatDidNotMatchAndSaveThemAll)
{
    // 10003 lines, three more than ProblemListing::kShownLines, each naming a missing file.
    constexpr int kLines = 10003;
    QByteArray content;
    for (int line = 1; line <= kLines; ++line)
        content += kHexOfA.toLatin1() + "  gone-" + QByteArray::number(line) + '\n';
    const QString sums = MakeFile(QStringLiteral("many.md5"), content);
    const QString saved = PathIn(QStringLiteral("result.txt"));
    ShowWindow();
    QStringList shownLines;
    bool saveButtonShown = false;

    ChecksumFileDialog::SetNextAnswerForTesting(sums);
    ChooseFromContextMenu("verifyChecksumFileAction", [&] {
        WhenOpen<VerificationResultDlg>([&](VerificationResultDlg* dialog) {
            // The lines arrive a thousand at a time, the window answering in between.
            const auto* list = dialog->findChild<QPlainTextEdit*>(QStringLiteral("problemList"));
            // The wait allows 10 s for blockCount to reach kShownLines + 1, every shown line plus
            // the closing summary.
            EXPECT_TRUE(QTest::qWaitFor([&] { return list->blockCount() == ProblemListing::kShownLines + 1; }, 10000));
            shownLines = list->toPlainText().split(u'\n');
            auto* save = dialog->findChild<QPushButton*>(QStringLiteral("saveListButton"));
            saveButtonShown = save != nullptr && save->isVisible();
            if (save != nullptr) {
                // The answer is set only now, for the save dialog that the button opens.
                ChecksumFileDialog::SetNextAnswerForTesting(saved);
                QTest::mouseClick(save, Qt::LeftButton);
                // Written in the background; the dialog takes input again once it is done.
                EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isEnabled() && QFileInfo::exists(saved); }, 30000));
            }
            dialog->accept();
        });
    });

    EXPECT_TRUE(saveButtonShown);
    ASSERT_EQ(shownLines.size(), ProblemListing::kShownLines + 1);
    EXPECT_EQ(shownLines[0], QStringLiteral("1 行目  見つからない  ") + Isolated(QStringLiteral("gone-1")));
    EXPECT_EQ(shownLines[ProblemListing::kShownLines - 1],
              QStringLiteral("10000 行目  見つからない  ") + Isolated(QStringLiteral("gone-10000")));
    EXPECT_TRUE(shownLines.last().startsWith(QStringLiteral("…ほか 3 行"))) << shownLines.last().toStdString();
    const QStringList all = QString::fromUtf8(ReadFile(saved)).split(u'\n');
    // The saved file holds all 10003 lines, and splitting on '\n' gives one more, empty, entry
    // after the final newline.
    ASSERT_EQ(all.size(), kLines + 1);
    EXPECT_EQ(all[kLines - 1], QStringLiteral("10003 行目  見つからない  ") + Isolated(QStringLiteral("gone-10003")));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ChecksumFileCommandsTest, shouldRefuseAChecksumFileAboveTheLimitUnread)
{
    const QString big = MakeFile(QStringLiteral("big.md5"), (kHexOfA + QStringLiteral("  a.txt\n")).toUtf8());
    // The file is grown to 64 MiB plus one byte. It is refused by its size, with a warning and no
    // result dialog, so its content beyond the first line never matters.
    ASSERT_TRUE(QFile::resize(big, 64 * 1024 * 1024 + 1));
    ShowWindow();
    ChecksumFileDialog::SetNextAnswerForTesting(big);

    ChooseFromContextMenu("verifyChecksumFileAction");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(
        m_messages[0].text,
        QStringLiteral("%1 は 64 MiB より大きいため、チェックサムファイルとして読み込めません。").arg(Isolated(big)));
    EXPECT_TRUE(Window().findChildren<VerificationResultDlg*>().isEmpty());
}

TEST_F(ChecksumFileCommandsTest, shouldExplainLinesOf128DigitsWithoutADigestName)
{
    MakeFile(QStringLiteral("a.txt"), "abc");
    const QString digits = DigestByTool(QStringLiteral("sha512sum"), PathIn(QStringLiteral("a.txt")));
    // A 128-digit line without a digest name could be SHA-512 or BLAKE2b-512, so it is counted as
    // undecided. With "junk" malformed, the file then has no line it can check.
    const QString sums = MakeFile(QStringLiteral("checksums.txt"),
                                  (QStringLiteral("junk\n") + digits + QStringLiteral("  a.txt\n")).toUtf8());
    ShowWindow();
    ChecksumFileDialog::SetNextAnswerForTesting(sums);

    ChooseFromContextMenu("verifyChecksumFileAction");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(
        m_messages[0].text,
        QStringLiteral(
            "%1 にはチェックサムの行がないため、検証できません。\n形式が正しくない行が 1 行あります (最初は 1 行目)。\n"
            "128 桁のチェックサムが SHA-512 か BLAKE2b-512 かを決められない行が 1 行あります (最初は 2 行目)。"
            "ファイル名を SHA512SUMS や *.sha512、または B2SUMS や *.b2 にすると読み取れます。")
            .arg(Isolated(sums)));

    // Named as sha512sum names its files, the same lines are checked.
    const QString named = PathIn(QStringLiteral("SHA512SUMS"));
    ASSERT_TRUE(QFile::copy(sums, named));
    m_messages.clear();
    // Copied under the name SHA512SUMS, the file name decides the kind, so the same line matches
    // and "junk" stays malformed.
    const std::optional<ShownResult> shown = VerifyThroughTheMenu(named);
    ASSERT_TRUE(shown.has_value()) << "no result dialog";
    EXPECT_EQ(shown->digests, QStringLiteral("チェックサムの種類: SHA-512"));
    EXPECT_EQ(shown->matched, 1);
    EXPECT_EQ(shown->malformed, 1);
}

TEST_F(ChecksumFileCommandsTest, shouldOpenTheVerifyDialogOnChecksumFilesUnderATitleThatSaysSo)
{
    // Nine names the first filter must show and two it must hide; x.SHA512 shows that the match
    // ignores case. The folder is remembered so the dialog opens in it.
    const QStringList checksumFiles = {
        QStringLiteral("a.md5"),          QStringLiteral("MD5SUMS"),  QStringLiteral("SHA256SUMS"),
        QStringLiteral("SHA256SUMS.txt"), QStringLiteral("sums.txt"), QStringLiteral("x.sha1"),
        QStringLiteral("x.SHA512"),       QStringLiteral("x.b2"),     QStringLiteral("B2SUMS")};
    const QStringList others = {QStringLiteral("photo.jpg"), QStringLiteral("notes.doc")};
    MakeDirectory(QStringLiteral("offered"));
    for (const QString& name : checksumFiles + others)
        MakeFile(QStringLiteral("offered/") + name, "");
    LastFolder::RememberFolder(PathIn(QStringLiteral("offered")));
    ShowWindow();
    QString title;
    QStringList filters;
    QStringList listed;
    ChooseFromContextMenu("verifyChecksumFileAction", [&] {
        WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // The names the dialog's own list shows under its first filter, once it has read the folder.
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            EXPECT_NE(view, nullptr);
            if (view != nullptr) {
                const auto rows = [view] { return view->model()->rowCount(view->rootIndex()); };
                // The dialog reads the folder in the background, so the test waits until the row
                // count equals the nine checksum files.
                EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == static_cast<int>(checksumFiles.size()); }))
                    << rows() << " rows";
                for (int row = 0; row < rows(); ++row)
                    listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
            }
            dialog->reject();
        });
    });

    EXPECT_EQ(title, QStringLiteral("検証するチェックサムファイルを開く"));
    ASSERT_EQ(filters.size(), 2);
    // The first filter covers md5, the SHA extensions, b2, *SUMS and .txt; the second filter shows
    // every file.
    EXPECT_EQ(filters[0], QStringLiteral("チェックサムファイル (*.md5 *.sha1 *.sha224 *.sha256 *.sha384 *.sha512 *.b2 "
                                         "*SUMS *.txt)"));
    EXPECT_EQ(filters[1], QStringLiteral("全て(*.*) (*)"));
    listed.sort();
    QStringList expected = checksumFiles;
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(m_messages.empty());
}

// Whether every hexadecimal digit of the font is as wide as every other, so that the digits of two
// digests one above the other stand in columns.
bool HasColumnsOfDigits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString digits = QStringLiteral("0123456789abcdefABCDEF");
    return std::all_of(
               digits.begin(), digits.end(),
               [&](QChar digit) { return metrics.horizontalAdvance(digit) == metrics.horizontalAdvance(u'1'); }) &&
           metrics.horizontalAdvance(u'i') == metrics.horizontalAdvance(u'm');
}

// A comparison's message as it reads: one line per paragraph, one per row of its table with the
// cells side by side, the digits of a digest on one line.
struct ReadComparison {
    QString text;
    bool digitsInFixedPitch = true;
    // The left edge of each row's second cell, where the digits start.
    QList<qreal> digitColumns;
};

// The default width of 10000 keeps lines from wrapping; a caller can pass a label's own font and
// width to lay the text out as that label would.
ReadComparison ReadAsShown(const QString& html, const QFont& font = QFont(), qreal width = 10'000)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(html);
    document.setTextWidth(width);
    // Lays out the whole document now, not block by block as they are asked for.
    static_cast<void>(document.documentLayout()->documentSize());
    ReadComparison read;
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Non-breaking spaces become plain spaces and line separators are removed, so each block
        // compares with a plain string.
        const QString text = block.text().replace(QChar::Nbsp, u' ').remove(QChar::LineSeparator).trimmed();
        const QTextCursor at(block);
        const QTextTable* table = at.currentTable();
        if (table == nullptr) {
            if (!text.isEmpty())
                lines << text;
            continue;
        }
        // A block in a table's first column starts a new line. A block in a later cell is appended
        // with a space, and its left edge is recorded as a digit column.
        if (table->cellAt(at).column() == 0) {
            lines << text;
            continue;
        }
        lines.last() += u' ' + text;
        read.digitColumns << document.documentLayout()->blockBoundingRect(block).left();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            read.digitsInFixedPitch &= HasColumnsOfDigits(fragment.fragment().charFormat().font());
    }
    read.text = lines.join(u'\n');
    return read;
}

struct CompareCase {
    const char* name;
    QString clipboard;
    QMessageBox::Icon icon;
    QString text;  // %1: the path
};

TEST_F(ChecksumFileCommandsTest, shouldCompareTheCurrentRowWithTheClipboard)
{
    const QString a = MakeFile(QStringLiteral("a.txt"), "abc");
    const QString b = MakeFile(QStringLiteral("b.txt"), "a");
    AddToList({a, b});
    ShowWindow();
    ClickRow(1);

    // A digest is a run of exactly 32, 40, 56, 64, 96 or 128 hex digits; the runs of 33 and 129
    // digits below fit no length.
    const QString notFound =
        QStringLiteral("クリップボードにチェックサム (32, 40, 56, 64, 96 または 128 桁の 16 進数) が見つかりません。");
    // The other digests of b.txt, from the coreutils tools.
    const QString sha1 = DigestByTool(QStringLiteral("sha1sum"), b);
    const QString sha256 = DigestByTool(QStringLiteral("sha256sum"), b);
    const QString sha512 = DigestByTool(QStringLiteral("sha512sum"), b);
    const QString blake2b = DigestByTool(QStringLiteral("b2sum"), b);
    const QString zeros128(128, u'0');
    const QString shownB = Isolated(b);
    // The cases cover an exact match, a digest found in upper case inside a BSD-style line, a
    // digest after other text, SHA-1, SHA-256 inside a line, and a 64-digit mismatch made of two
    // MD5s. They then cover both 128-digit kinds, a 128-digit value matching neither, runs of the
    // wrong length, text with no hex, and an empty clipboard. The clipboard's digest is shown as
    // given and the file's digest in lower case; a 128-digit value shows both the SHA-512 and the
    // BLAKE2b-512 digest of the file.
    const CompareCase cases[] = {
        {"same", kHexOfA, QMessageBox::Information,
         QStringLiteral("一致 (MD5)\nクリップボード: %1\nMD5: %1\nファイル: %2").arg(kHexOfA, shownB)},
        {"sameUpperCaseInText", QStringLiteral("MD5 (b.txt) = ") + kHexOfA.toUpper() + QStringLiteral("\r\n"),
         QMessageBox::Information,
         QStringLiteral("一致 (MD5)\nクリップボード: %1\nMD5: %2\nファイル: %3")
             .arg(kHexOfA.toUpper(), kHexOfA, shownB)},
        {"other", QStringLiteral("FILE:x\r\nMD5:") + kHexOfAbc, QMessageBox::Warning,
         QStringLiteral("不一致 (MD5)\nクリップボード: %1\nMD5: %2\nファイル: %3").arg(kHexOfAbc, kHexOfA, shownB)},
        {"sha1", sha1, QMessageBox::Information,
         QStringLiteral("一致 (SHA-1)\nクリップボード: %1\nSHA-1: %1\nファイル: %2").arg(sha1, shownB)},
        {"sha256InALine", QStringLiteral("SHA256 (b.txt) = ") + sha256.toUpper(), QMessageBox::Information,
         QStringLiteral("一致 (SHA-256)\nクリップボード: %1\nSHA-256: %2\nファイル: %3")
             .arg(sha256.toUpper(), sha256, shownB)},
        {"sha256Other", kHexOfAbc + kHexOfAbc, QMessageBox::Warning,
         QStringLiteral("不一致 (SHA-256)\nクリップボード: %1\nSHA-256: %2\nファイル: %3")
             .arg(kHexOfAbc + kHexOfAbc, sha256, shownB)},
        {"sha512", sha512, QMessageBox::Information,
         QStringLiteral("一致 (SHA-512)\nクリップボード: %1\nSHA-512: %1\nBLAKE2b-512: %2\nファイル: %3")
             .arg(sha512, blake2b, shownB)},
        {"blake2b", blake2b, QMessageBox::Information,
         QStringLiteral("一致 (BLAKE2b-512)\nクリップボード: %1\nSHA-512: %2\nBLAKE2b-512: %1\nファイル: %3")
             .arg(blake2b, sha512, shownB)},
        {"neitherOf128", zeros128, QMessageBox::Warning,
         QStringLiteral("不一致 (SHA-512, BLAKE2b-512)\nクリップボード: %1\nSHA-512: %2\nBLAKE2b-512: %3\nファイル: %4")
             .arg(zeros128, sha512, blake2b, shownB)},
        {"runOf33Only", kHexOfA + QStringLiteral("0"), QMessageBox::Warning, notFound},
        {"runOf129Only", zeros128 + QStringLiteral("0"), QMessageBox::Warning, notFound},
        {"noHex", QStringLiteral("hello"), QMessageBox::Warning, notFound},
        {"empty", QString(), QMessageBox::Warning, notFound},
    };
    for (const CompareCase& c : cases) {
        SetClipboard(c.clipboard);
        m_messages.clear();
        ChooseFromContextMenu("compareClipboardAction");
        ASSERT_EQ(m_messages.size(), 1u) << c.name;
        EXPECT_EQ(m_messages[0].icon, c.icon) << c.name;
        // A plain-text message compares directly; a rich-text one is laid out first and then also
        // checked for its digit columns.
        if (m_messages[0].format != Qt::RichText) {
            EXPECT_EQ(m_messages[0].text.toStdString(), c.text.toStdString()) << c.name;
            continue;
        }
        const ReadComparison read = ReadAsShown(m_messages[0].text);
        EXPECT_EQ(read.text.toStdString(), c.text.toStdString()) << c.name;
        // Every digest in a fixed-pitch font, starting in one column, one below the other.
        EXPECT_TRUE(read.digitsInFixedPitch) << c.name;
        // At least two digests must be in the table: the clipboard's and one of the file's.
        ASSERT_GE(read.digitColumns.size(), 2) << c.name;
        for (const qreal column : read.digitColumns)
            EXPECT_EQ(column, read.digitColumns.first()) << c.name;
    }
    // Comparing changes nothing.
    EXPECT_EQ(SelectedRows(), std::vector<int>({1}));
    EXPECT_EQ(RowPaths(), (QStringList{a, b}));
}

// The MD5 the row shows is from the last read; the comparison reads the file as it is now, as for
// every other digest.
TEST_F(ChecksumFileCommandsTest, shouldCompareAnMd5WithTheFileAsItIsNow)
{
    const QString b = MakeFile(QStringLiteral("b.txt"), "a");
    AddToList({b});
    ShowWindow();
    ClickRow(0);
    // b.txt is rewritten after being added, so the record keeps the MD5 of "a" while the
    // comparison reads "abc".
    MakeFile(QStringLiteral("b.txt"), "abc");
    SetClipboard(kHexOfA);

    ChooseFromContextMenu("compareClipboardAction");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(
        ReadAsShown(m_messages[0].text).text,
        QStringLiteral("不一致 (MD5)\nクリップボード: %1\nMD5: %2\nファイル: %3").arg(kHexOfA, kHexOfAbc, Isolated(b)));
    EXPECT_EQ(List().GetAt(0).GetChecksumText(), kHexOfA) << "the list changed without a refresh";
}

TEST_F(ChecksumFileCommandsTest, shouldShowTheComparisonInTheRealBoxWithOutsideTextAsText)
{
    // The file name looks like HTML and the clipboard wraps the digest in <i> tags; both must come
    // out as literal text in the rich-text box.
    const QString a = MakeFile(QStringLiteral("<b>bold<b> &amp; <img src=x>.txt"), "a");
    const QString sha512 = DigestByTool(QStringLiteral("sha512sum"), a);
    const QString blake2b = DigestByTool(QStringLiteral("b2sum"), a);
    AddToList({a});
    ShowWindow();
    ClickRow(0);
    // The widest comparison: two digests of 128 digits beside the longest name.
    SetClipboard(QStringLiteral("<i>") + sha512 + QStringLiteral("</i>"));
    // With the handler cleared, the real QMessageBox opens, so its label's format, font and width
    // can be read.
    MessageService::SetMessageBoxHandlerForTesting({});
    QString shownText;
    Qt::TextFormat format = Qt::AutoText;
    QFont font;
    int width = 0;

    ChooseFromContextMenu("compareClipboardAction", [&] {
        WhenOpen<QMessageBox>([&](QMessageBox* box) {
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            EXPECT_NE(label, nullptr);
            if (label != nullptr) {
                shownText = label->text();
                format = label->textFormat();
                font = label->font();
                width = label->contentsRect().width();
            }
            box->accept();
        });
    });

    EXPECT_EQ(format, Qt::RichText);
    // The shown text is laid out in the label's own font and width and must still read as the
    // expected lines, with the digits in fixed pitch.
    const ReadComparison read = ReadAsShown(shownText, font, width);
    EXPECT_EQ(read.text.toStdString(),
              QStringLiteral("一致 (SHA-512)\nクリップボード: %1\nSHA-512: %1\nBLAKE2b-512: %2\nファイル: %3")
                  .arg(sha512, blake2b, Isolated(a))
                  .toStdString());
    EXPECT_TRUE(read.digitsInFixedPitch);
}

TEST_F(ChecksumFileCommandsTest, shouldAskForARowWhenThereIsNoCurrentRow)
{
    AddToList({MakeFile(QStringLiteral("a.txt"), "abc")});
    ShowWindow();
    SetClipboard(kHexOfAbc);

    // No row has been clicked, so there is no current row, and the command asks for one instead of
    // comparing.
    ChooseFromContextMenu("compareClipboardAction");

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("比較する行を選択してください."));
}

}  // namespace
