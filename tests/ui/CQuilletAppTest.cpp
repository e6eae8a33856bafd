#include "tests/ui/UiTestFixture.h"

#include "ui/CQuilletApp.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "ui/OpenFileDialog.h"
#include "tests/ui/WhenOpen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace {

// A receiver whose event handling fails with a file error, as a command meeting an unreadable file
// does.
class FailingReceiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw CFileException(CFileException::fileNotFound, ENOENT, QStringLiteral("/nowhere/gone.txt"));
        return QObject::event(event);
    }
};

class CQuilletAppTest : public UiTestFixture {};

TEST_F(CQuilletAppTest, shouldReportAFileErrorEscapingAnEventHandler)
{
    FailingReceiver receiver;
    QEvent event(QEvent::User);

    EXPECT_TRUE(QCoreApplication::sendEvent(&receiver, &event));

    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(m_messages[0].caption, QStringLiteral("ui_tests"));
    EXPECT_EQ(m_messages[0].text, QStringLiteral("ファイル /nowhere/gone.txt が見つかりません。"));
}

TEST_F(CQuilletAppTest, shouldKeepTheWindowRunningAfterAReportedError)
{
    const QString a = MakeFile(QStringLiteral("a.txt"), "alpha");
    const QString folder = MakeDirectory(QStringLiteral("folder"));
    ShowWindow();

    OpenFileDialog::SetNextAnswerForTesting(folder);
    ClickButton("addFileButton");
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("%1 はフォルダーのため、チェックサムを計算できません。").arg(folder));

    OpenFileDialog::SetNextAnswerForTesting(a);
    ClickButton("addFileButton");
    EXPECT_EQ(RowPaths(), QStringList({a}));
    EXPECT_EQ(m_messages.size(), 1U);
    EXPECT_TRUE(Window().isVisible());
}

struct FileErrorCase {
    const char* name;
    int cause;
    long osError;
    QString file;
    QString expected;
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const FileErrorCase& row, std::ostream* out)
{
    *out << row.name;
}

class FileErrorText : public ::testing::TestWithParam<FileErrorCase> {};

TEST_P(FileErrorText, shouldNameFileAndCause)
{
    const FileErrorCase& c = GetParam();
    EXPECT_EQ(CQuilletApp::FileErrorText(CFileException(c.cause, c.osError, c.file)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FileErrorText,
    ::testing::Values(
        FileErrorCase{"fileNotFound", CFileException::fileNotFound, ENOENT, QStringLiteral("/a/b.txt"),
                      QStringLiteral("ファイル /a/b.txt が見つかりません。")},
        FileErrorCase{"accessDenied", CFileException::accessDenied, EACCES, QStringLiteral("/a/b.txt"),
                      QStringLiteral("ファイル /a/b.txt へのアクセスが拒否されました。")},
        FileErrorCase{"folder", CFileException::accessDenied, EISDIR, QStringLiteral("/a/dir"),
                      QStringLiteral("/a/dir はフォルダーのため、チェックサムを計算できません。")},
        FileErrorCase{"sharingViolation", CFileException::sharingViolation, EWOULDBLOCK, QStringLiteral("/a/b.txt"),
                      QStringLiteral("ファイル /a/b.txt は他のプログラムが使用中のため、開けません。")},
        FileErrorCase{"badPath", CFileException::badPath, -1, QStringLiteral("/a/\x01"),
                      QStringLiteral("パス /a/\x01 は無効です。")},
        FileErrorCase{"pathWithLineBreak", CFileException::badPath, -1, QStringLiteral("/a/b\nc.txt"),
                      QStringLiteral("パス「/a/b\nc.txt」は改行を含むため、一覧に保存できません。")},
        FileErrorCase{"invalidFile", CFileException::invalidFile, -1, QStringLiteral("/dev/zero"),
                      QStringLiteral("/dev/zero は通常のファイルではありません。")},
        FileErrorCase{"hardIO", CFileException::hardIO, EIO, QStringLiteral("/a/b.txt"),
                      QStringLiteral("ファイル /a/b.txt の読み書き中にハードウェアのエラーが発生しました。")},
        FileErrorCase{"diskFull", CFileException::diskFull, ENOSPC, QStringLiteral("/a/Quillet.ini"),
                      QStringLiteral("ディスクに空きがないため、ファイル /a/Quillet.ini を書き込めません。")},
        FileErrorCase{"tooManyOpenFiles", CFileException::tooManyOpenFiles, EMFILE, QStringLiteral("/a/b.txt"),
                      QStringLiteral("開いているファイルが多すぎるため、/a/b.txt を開けません。")},
        FileErrorCase{"genericWithoutSystemReason", CFileException::genericException, -1, QStringLiteral("/a/%1.txt"),
                      QStringLiteral("ファイル /a/%1.txt でエラーが発生しました。")}),
    [](const ::testing::TestParamInfo<FileErrorCase>& info) { return std::string(info.param.name); });

TEST(CQuilletAppText, shouldNameTheSystemsReasonForAGenericError)
{
    const QString text =
        CQuilletApp::FileErrorText(CFileException(CFileException::genericException, EXDEV, QStringLiteral("/a/b.txt")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("ファイル /a/b.txt でエラーが発生しました (")));
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EXDEV))));
}

TEST_F(CQuilletAppTest, shouldCountTheUnreadableFilesAtStartUpAndNameThemInTheDetails)
{
    const std::vector<CFileException> errors = {
        CFileException(CFileException::sharingViolation, EWOULDBLOCK, QStringLiteral("/a/locked.txt")),
        CFileException(CFileException::accessDenied, EISDIR, QStringLiteral("/a/dir")),
    };

    const QString text = CQuilletApp::StartupMessageText(std::nullopt, false, errors);
    const QString details = CQuilletApp::FileErrorLines(errors);

    EXPECT_EQ(text, QStringLiteral("2 件のファイルを読み込めませんでした。チェックサムは空のまま、一覧に残してあります。"));
    EXPECT_EQ(details, QStringLiteral("ファイル /a/locked.txt は他のプログラムが使用中のため、開けません。\n"
                                      "/a/dir はフォルダーのため、チェックサムを計算できません。"));
}

TEST(CQuilletAppMessageBox, shouldShowALongListOfFilesInAScrollingAreaThatFitsTheScreen)
{
    std::vector<CFileException> errors;
    for (int i = 0; i < 300; ++i)
        errors.emplace_back(CFileException::sharingViolation, EWOULDBLOCK, QStringLiteral("/a/file%1.txt").arg(i));
    const QString details = CQuilletApp::FileErrorLines(errors);

    bool shown = false;
    WhenOpen<QMessageBox>([&](QMessageBox* box) {
        shown = true;
        const QTextEdit* area = box->findChild<QTextEdit*>();
        EXPECT_NE(area, nullptr);
        if (area != nullptr) {
            EXPECT_TRUE(area->isVisible()) << "the list must show without a click";
            EXPECT_EQ(area->toPlainText(), details);
            EXPECT_TRUE(area->verticalScrollBar()->isVisible());
        }
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("300 件"))) << box->text().toStdString();
        EXPECT_LE(box->frameGeometry().height(), box->screen()->availableGeometry().height());
        box->accept();
    });
    CQuilletApp::ShowMessageBox(QMessageBox::Critical, CQuilletApp::StartupMessageText(std::nullopt, false, errors),
                                details);

    EXPECT_TRUE(shown);
}

TEST(CQuilletAppTextTest, shouldSayWhyTheSettingsFileCannotBeUsedAndThatNothingWillBeSaved)
{
    const CFileException folder(CFileException::accessDenied, EISDIR, QStringLiteral("/a/Quillet.ini"));
    const CFileException encoding(CFileException::invalidFile, EILSEQ, QStringLiteral("/a/Quillet.ini"));
    const std::vector<CFileException> unreadable = {
        CFileException(CFileException::accessDenied, EISDIR, QStringLiteral("/a/dir"))};

    EXPECT_EQ(CQuilletApp::StartupMessageText(folder, false, unreadable),
              QStringLiteral("設定ファイルを読み込めないため、一覧は空で始まります。この実行での変更は保存されません。\n"
                             "設定ファイル /a/Quillet.ini はフォルダーのため、読み込めません。\n\n"
                             "1 件のファイルを読み込めませんでした。チェックサムは空のまま、一覧に残してあります。"));
    EXPECT_TRUE(CQuilletApp::StartupMessageText(encoding, false, {}).endsWith(
        QStringLiteral("設定ファイル /a/Quillet.ini は読み取れない文字コードで書かれています (読めるのは UTF-8 と、BOM 付きの "
                       "UTF-16LE です)。")));
    EXPECT_EQ(CQuilletApp::StartupMessageText(std::nullopt, true, {}),
              QStringLiteral("この一覧は別の Quillet で開かれています。このウィンドウでの変更は保存されません。"));
    EXPECT_EQ(CQuilletApp::StartupMessageText(std::nullopt, false, {}), QString());

    EXPECT_EQ(CQuilletApp::SaveFailureText(folder),
              QStringLiteral("一覧を保存できませんでした。\n設定ファイル /a/Quillet.ini はフォルダーのため、書き込めません。"));
    EXPECT_EQ(CQuilletApp::SaveRefusedText(encoding).section(u'\n', 0, 0),
              QStringLiteral("起動時に設定ファイルを読み込めなかったため、上書きせずに終了します。この実行での一覧の変更は保存されていません。"));
}

TEST(CQuilletAppTextTest, shouldShowBytesThatAreNotUtf8AsEscapesAndNameAChangedFile)
{
    const QString raw = DecodeFileName("/a/\xFF.bin");
    EXPECT_EQ(CQuilletApp::FileErrorText(CFileException(CFileException::badPath, EILSEQ, raw)),
              QStringLiteral("パス「/a/\\xFF.bin」は UTF-8 でないバイトを含むため、UTF-16 の設定ファイルには保存できません。"));
    EXPECT_EQ(CQuilletApp::FileErrorText(CFileException(CFileException::changedWhileRead, -1, QStringLiteral("/a/b.log"))),
              QStringLiteral("読み取り中にファイル /a/b.log が変更されました。チェックサムは更新していません。"));
}

TEST(CQuilletAppText, shouldNameTheSettingsFileThatCouldNotBeSaved)
{
    const QString text =
        CQuilletApp::SaveFailureText(CFileException(CFileException::diskFull, ENOSPC, QStringLiteral("/a/Quillet.ini")));
    EXPECT_EQ(text, QStringLiteral("一覧を保存できませんでした。\nディスクに空きがないため、ファイル /a/Quillet.ini を書き込めません。"));
}

TEST(CQuilletAppText, shouldCaptionMessagesWithTheExecutablesName)
{
    EXPECT_EQ(CQuilletApp::Caption(), QStringLiteral("ui_tests"));
}

}  // namespace
