/*
 * Exercises the context-menu command that adds a folder. Every regular file below the folder is
 * appended after the current rows, while symbolic links, unreadable files and names with line
 * breaks are left out. Files left out are named in one warning with their reasons. A cancelled
 * dialog changes nothing, a missing folder gives an error, and the dialog opens in the folder last
 * chosen. Folder answers are queued with OpenFileDialog before the menu command runs, and the
 * teardown clears any queued answer and the remembered folder.
 */
#include "tests/support/ExclusiveLock.h"
#include "tests/support/TestFiles.h"
#include "tests/ui/UiTestFixture.h"
#include "tests/ui/WhenOpen.h"

#include "store/ChecksumList.h"
#include "ui/LastFolder.h"
#include "ui/OpenFileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace {

// MD5 of the contents "a" and "abc", the two contents the tests write into files.
const QString kMd5OfA = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
const QString kMd5OfAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");

class AddFolderTest : public UiTestFixture {
protected:
    void TearDown() override
    {
        // An answer that no dialog took, after a failure, must not reach the next test.
        OpenFileDialog::SetNextAnswerForTesting(std::nullopt);
        static_cast<void>(OpenFileDialog::GetExistingDirectory(nullptr));
        // The remembered folder is reset so that a folder chosen in one test does not become the
        // next test's starting folder; shouldOpenTheFolderDialogInTheFolderLastUsed expects the
        // home folder first.
        LastFolder::ResetForTesting();
        UiTestFixture::TearDown();
    }

    // Queues the folder, or nullopt to stand for a cancel, as the dialog's next answer, then runs
    // the addFolderAction entry of the window's context menu, which takes that answer.
    void AddFolderThroughTheMenu(const std::optional<QString>& folder)
    {
        OpenFileDialog::SetNextAnswerForTesting(folder);
        ChooseFromContextMenu("addFolderAction");
    }
};

TEST_F(AddFolderTest, shouldAddEveryRegularFileBelowTheFolderAfterTheList)
{
    MakeThreeFiles();
    AddToList({m_a});
    const QString top = MakeDirectory(QStringLiteral("top"));
    const QString b = MakeFile(QStringLiteral("top/b.txt"), "abc");
    const QString a = MakeFile(QStringLiteral("top/a.txt"), "a");
    MakeDirectory(QStringLiteral("top/sub"));
    const QString inner = MakeFile(QStringLiteral("top/sub/inner"), "a");
    // A symbolic link to m_c inside the folder is not a regular file of the folder, so the
    // expected rows leave it out even though its target can be read.
    ASSERT_EQ(::symlink(QFile::encodeName(m_c).constData(), QFile::encodeName(top + "/link").constData()), 0);
    ShowWindow();

    AddFolderThroughTheMenu(top);

    // The existing row stays first and the folder's files follow it: a.txt, b.txt, then sub/inner
    // from the subfolder, with no row for the link.
    EXPECT_EQ(RowPaths(), (QStringList{m_a, a, b, inner}));
    EXPECT_EQ(List().GetAt(1).GetChecksumText(), kMd5OfA);
    EXPECT_EQ(List().GetAt(2).GetChecksumText(), kMd5OfAbc);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AddFolderTest, shouldNameTheUnreadableFilesInOneMessageAndAddTheRest)
{
    const QString top = MakeDirectory(QStringLiteral("top"));
    const QString a = MakeFile(QStringLiteral("top/a.txt"), "a");
    const QString locked1 = MakeFile(QStringLiteral("top/locked1.txt"), "a");
    const QString locked2 = MakeFile(QStringLiteral("top/locked2.txt"), "a");
    const QString z = MakeFile(QStringLiteral("top/z.txt"), "abc");
    // Both locks stay held until the test ends, so neither file can be read while the folder is
    // added.
    const ExclusiveLock lock1(locked1);
    const ExclusiveLock lock2(locked2);
    ShowWindow();

    AddFolderThroughTheMenu(top);

    EXPECT_EQ(RowPaths(), (QStringList{a, z}));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    // The count leads the message text, while the paths go only into the detail area, one per
    // line, locked1 first.
    EXPECT_TRUE(m_messages[0].text.startsWith(QStringLiteral("2 件"))) << m_messages[0].text.toStdString();
    EXPECT_FALSE(m_messages[0].text.contains(locked1)) << "the list belongs in the detail area";
    const QStringList lines = m_messages[0].details.split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(locked1)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(locked2)) << lines[1].toStdString();
}

// A name with a line break cannot be kept in the list: the message says so, apart from the files
// that could not be read.
TEST_F(AddFolderTest, shouldSayWhyEachFileWasLeftOut)
{
    const QString top = MakeDirectory(QStringLiteral("top"));
    const QString a = MakeFile(QStringLiteral("top/a.txt"), "a");
    const QString broken = MakeFile(QStringLiteral("top/two\nlines.txt"), "a");
    const QString locked = MakeFile(QStringLiteral("top/locked.txt"), "a");
    const ExclusiveLock lock(locked);
    ShowWindow();

    AddFolderThroughTheMenu(top);

    EXPECT_EQ(RowPaths(), (QStringList{a}));
    ASSERT_EQ(m_messages.size(), 1u);
    // Each reason gets its own line with its own count, the line-break case before the unreadable
    // case.
    EXPECT_EQ(m_messages[0].text, QStringLiteral("1 件のファイルは名前に改行を含むため、一覧に追加していません。\n"
                                                 "1 件のファイルを読み取れなかったため、一覧に追加していません。"));
    EXPECT_TRUE(m_messages[0].details.contains(QStringLiteral("改行を含む"))) << m_messages[0].details.toStdString();
    // broken is only needed to create the file; the cast keeps the variable from being reported as
    // unused.
    static_cast<void>(broken);
}

TEST_F(AddFolderTest, shouldChangeNothingWhenTheFolderDialogIsCancelled)
{
    MakeThreeFiles();
    AddToList({m_a, m_b});
    ShowWindow();

    AddFolderThroughTheMenu(std::nullopt);

    // Records, not just rows, are checked: a cancel must leave the stored list as it was.
    EXPECT_EQ(RecordPaths(), (QStringList{m_a, m_b}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AddFolderTest, shouldReportAFolderThatCannotBeRead)
{
    ShowWindow();
    // A path inside the test folder that is never created.
    const QString missing = PathIn(QStringLiteral("missing"));

    AddFolderThroughTheMenu(missing);

    EXPECT_TRUE(RecordPaths().isEmpty());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(m_messages[0].text.contains(missing)) << m_messages[0].text.toStdString();
}

TEST_F(AddFolderTest, shouldOpenTheFolderDialogInTheFolderLastUsed)
{
    ShowWindow();
    const QString first = MakeDirectory(QStringLiteral("first"));
    MakeFile(QStringLiteral("first/a.txt"), "a");

    // Opens the real folder dialog through the menu, reads the folder it starts in and rejects it,
    // so nothing is added; the handler is armed before the menu command that opens the dialog.
    const auto dialogFolder = [this] {
        QString shown;
        WhenOpen<QFileDialog>([&shown](QFileDialog* dialog) {
            shown = dialog->directory().absolutePath();
            dialog->reject();
        });
        ChooseFromContextMenu("addFolderAction");
        return shown;
    };
    // With no folder chosen yet the dialog starts in the home folder; after first is chosen it
    // starts there, compared as an absolute path.
    EXPECT_EQ(dialogFolder(), QDir::homePath());
    AddFolderThroughTheMenu(first);
    EXPECT_EQ(dialogFolder(), QFileInfo(first).absoluteFilePath());
}

}  // namespace
