/*
 * Tests the main pane's list and buttons, covering rows shown per record with their four columns
 * and the button and Tab order. It also covers adding a file, recalculating, copying and clearing
 * the current row, and how the current row is found again after the rows are rebuilt. Each test
 * makes files in the fixture's temporary folder, adds them to the list, shows the window and
 * drives it by clicking rows and buttons. A file dialog's answer is queued with OpenFileDialog
 * before the button that opens it. Results are checked as stored records (RecordPaths), shown rows
 * (RowPaths) and the selection, with messages caught in m_messages.
 */
#include "tests/store/ListSteps.h"
#include "tests/support/ExclusiveLock.h"
#include "tests/support/TestFiles.h"
#include "tests/ui/ExpectedColumns.h"
#include "tests/ui/UiTestFixture.h"

#include "messages/DisplayName.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "store/FormatItemTime.h"
#include "tests/support/NamedRows.h"
#include "ui/CControlDlg.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/OpenFileDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <iterator>
#include <vector>

namespace {

using Rows = std::vector<int>;

class CControlDlgTest : public UiTestFixture {
protected:
    // The three files listed in order, with the window shown.
    void ShowThreeFiles()
    {
        // The three paths compared below, m_a, m_b and m_c, are the ones MakeThreeFiles prepares.
        MakeThreeFiles();
        AddToList({m_a, m_b, m_c});
        ShowWindow();
    }
};

TEST_F(CControlDlgTest, shouldShowOneRowPerRecordWhenFirstShown)
{
    ShowThreeFiles();
    EXPECT_EQ(RowPaths(), QStringList({m_a, m_b, m_c}));
    // Row 1 shows record 1 column by column: path, modified time, checksum and calculated time,
    // with both times formatted exactly as FormatItemTime formats them.
    const QAbstractItemModel& model = *ListControl().model();
    const ChecksumItem& record = List().GetAt(1);
    EXPECT_EQ(model.index(1, 0).data().toString(), m_b);
    EXPECT_EQ(model.index(1, 1).data().toString(), FormatItemTime(record.GetModifiedTime()));
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("fd9ab41e47a9ef4f6477a8a000bf404f"));
    EXPECT_EQ(model.index(1, 3).data().toString(), FormatItemTime(record.GetCalculatedTime()));
    // The calculated time must be set, not left at zero.
    EXPECT_NE(record.GetCalculatedTime().GetTime(), 0);
    // Nothing starts selected, and a selection mark of -1 means there is no current row.
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(ListControl().GetSelectionMark(), -1);
}

TEST_F(CControlDlgTest, shouldCarryTheButtonsInTemplateOrder)
{
    ShowWindow();
    struct Expected {
        const char* objectName;
        QString text;
    };
    const Expected buttons[] = {
        {"addFileButton", QStringLiteral("ファイル追加")},
        {"recalculateButton", QStringLiteral("再計算")},
        {"copyLineButton", QStringLiteral("\uFF11行COPY")},
        {"clearLineButton", QStringLiteral("\uFF11行クリア")},
    };
    // Each button must lie to the right of the previous one and above the list, and none may be
    // the default button.
    int previousX = -1;
    for (const Expected& expected : buttons) {
        QPushButton& button = Button(expected.objectName);
        EXPECT_EQ(button.text(), expected.text) << expected.objectName;
        EXPECT_FALSE(button.isDefault()) << expected.objectName;
        EXPECT_GT(button.x(), previousX) << expected.objectName;
        EXPECT_LT(button.geometry().bottom(), ListControl().y()) << expected.objectName;
        previousX = button.x();
    }
}

TEST_F(CControlDlgTest, shouldMoveWithTabFromButtonToButtonThenToTheList)
{
    ShowWindow();
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Button("addFileButton").setFocus();
    const char* const order[] = {"recalculateButton", "copyLineButton", "clearLineButton"};
    for (const char* next : order) {
        // Tab goes to whichever widget holds focus, so each step starts where the last one ended;
        // after the last button, Tab reaches the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &Button(next)) << next;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &ListControl());
}

TEST_F(CControlDlgTest, shouldShowTheFourColumnsWithFixedWidths)
{
    ShowWindow();
    const QHeaderView& header = *ListControl().horizontalHeader();
    // The header must have one section per expected column, each with the expected title and pixel
    // width.
    ASSERT_EQ(header.count(), static_cast<int>(std::size(kExpectedColumns)));
    for (int column = 0; column < header.count(); ++column) {
        EXPECT_EQ(ListControl().model()->headerData(column, Qt::Horizontal).toString(), kExpectedColumns[column].title);
        EXPECT_EQ(header.sectionSize(column), kExpectedColumns[column].width) << column;
    }
}

TEST_F(CControlDlgTest, shouldSelectTheFormerCurrentRowAgainAfterAddingAFile)
{
    ShowThreeFiles();
    // Row 1 is current before the add; after the new file's row is appended, the same row must be
    // selected and current again.
    ClickRow(1);
    const QString added = MakeFile(QStringLiteral("d.txt"), "delta");
    OpenFileDialog::SetNextAnswerForTesting(added);

    ClickButton("addFileButton");

    EXPECT_EQ(RowPaths(), QStringList({m_a, m_b, m_c, added}));
    EXPECT_EQ(SelectedRows(), Rows({1}));
    EXPECT_EQ(ListControl().GetSelectionMark(), 1);
    EXPECT_EQ(CurrentRow(), 1);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CControlDlgTest, shouldChangeNothingWhenTheFileDialogIsCancelled)
{
    ShowThreeFiles();
    ClickRow(2);
    // Counts model resets: a cancelled dialog must not rebuild the rows at all, and the selection
    // stays on row 2.
    QSignalSpy resets(ListControl().model(), &QAbstractItemModel::modelReset);
    OpenFileDialog::SetNextAnswerForTesting(std::nullopt);

    ClickButton("addFileButton");

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_b, m_c}));
    EXPECT_EQ(SelectedRows(), Rows({2}));
    EXPECT_EQ(ListControl().GetSelectionMark(), 2);
}

// How the commands that rebuild the rows find the current row again: by its path, exactly, the
// first row with that path; a path listed once and cleared leaves no selection.
struct ReselectCase {
    // Shown in the generated test name through RowName.
    const char* name;
    QStringList files;  // listed in this order; each name is a file in the temporary folder
    // The row clicked before the button, counted from zero.
    int clickedRow;
    const char* button;
    QStringList expectedRows;  // file names
    // Rows expected to be selected afterwards; empty means none, and then the selection mark and
    // current row must both be -1.
    Rows expectedSelection;
};

// The same fixture, run once for each ReselectCase below.
class CControlDlgReselect : public UiTestFixture, public ::testing::WithParamInterface<ReselectCase> {};

TEST_P(CControlDlgReselect, shouldSelectTheSamePath)
{
    const ReselectCase& c = GetParam();
    for (const QString& name : c.files) {
        // A name listed twice is created only once; each listing adds another record for the same
        // path.
        if (!QFile::exists(PathIn(name)))
            MakeFile(name, name.toUtf8());
        AddFiles(List(), {PathIn(name)});
    }
    ShowWindow();
    ClickRow(c.clickedRow);

    ClickButton(c.button);

    QStringList expectedPaths;
    for (const QString& name : c.expectedRows)
        expectedPaths.append(PathIn(name));
    EXPECT_EQ(RowPaths(), expectedPaths);
    EXPECT_EQ(RecordPaths(), expectedPaths);
    EXPECT_EQ(SelectedRows(), c.expectedSelection);
    // With a selection, its first row must also be the selection mark and the current row.
    const int expectedMark = c.expectedSelection.empty() ? -1 : c.expectedSelection.front();
    EXPECT_EQ(ListControl().GetSelectionMark(), expectedMark);
    EXPECT_EQ(CurrentRow(), expectedMark);
    EXPECT_TRUE(m_messages.empty());
}

// In the cases, recalculate on the second "a" of a, b, a reselects row 0, the first row with that
// path, and clearing that row also leaves row 0, the remaining "a". Clearing the first "a" selects
// the other one at its new row 1, and a path listed once and cleared leaves nothing selected. "a"
// and "A" are different paths, so the case of a name is never folded.
INSTANTIATE_TEST_SUITE_P(
    Rows, CControlDlgReselect,
    ::testing::Values(
        ReselectCase{"recalculateKeepsRow", {"a", "b", "c"}, 2, "recalculateButton", {"a", "b", "c"}, {2}},
        ReselectCase{"recalculateTwiceListed", {"a", "b", "a"}, 2, "recalculateButton", {"a", "b", "a"}, {0}},
        ReselectCase{"clearTwiceListed", {"a", "b", "a"}, 2, "clearLineButton", {"a", "b"}, {0}},
        ReselectCase{"clearFirstOfTwo", {"a", "b", "a"}, 0, "clearLineButton", {"b", "a"}, {1}},
        ReselectCase{"clearOnceListed", {"a", "b", "c"}, 1, "clearLineButton", {"a", "c"}, {}},
        ReselectCase{"recalculateOtherCase", {"a", "A", "b"}, 1, "recalculateButton", {"a", "A", "b"}, {1}},
        ReselectCase{"clearOtherCase", {"a", "A"}, 1, "clearLineButton", {"a"}, {}}),
    RowName());

TEST_F(CControlDlgTest, shouldAskForARowOnASecondClearOfTheSamePath)
{
    ShowThreeFiles();
    ClickRow(0);
    ClickButton("clearLineButton");
    ASSERT_TRUE(m_messages.empty());

    // After a once-listed path has been cleared there is no current row, so a second clear asks
    // for a row and removes nothing more.
    ClickButton("clearLineButton");

    EXPECT_EQ(RecordPaths(), QStringList({m_b, m_c}));
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("クリアする行を選択してください."));
}

TEST_F(CControlDlgTest, shouldActOnTheCurrentRowAloneWhenSeveralAreSelected)
{
    ShowThreeFiles();
    const QString d = MakeFile(QStringLiteral("d.txt"), "delta");
    AddToList({d});
    Pane().RebuildListView();
    ClickRow(1);
    // Shift-click extends the selection over rows 1-3, but the mark stays on row 1, the row the
    // commands act on.
    ClickRow(3, Qt::ShiftModifier);
    ASSERT_EQ(SelectedRows(), Rows({1, 2, 3}));
    ASSERT_EQ(ListControl().GetSelectionMark(), 1);

    ClickButton("copyLineButton");
    // Copy writes two CRLF-terminated lines, "FILE:" with the path and "MD5:" with the checksum,
    // for row 1 only.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("FILE:") + m_b + QStringLiteral("\r\nMD5:") +
                                                        List().GetAt(1).GetChecksumText() + QStringLiteral("\r\n"));

    ClickButton("clearLineButton");
    // Only m_b's record, row 1, is cleared; the later records move up one place.
    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_c, d}));
    EXPECT_EQ(RowPaths(), RecordPaths());
}

TEST_F(CControlDlgTest, shouldKeepTheCurrentRowThatCtrlClickDeselected)
{
    ShowThreeFiles();
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    ASSERT_EQ(SelectedRows(), Rows({0, 2}));
    // The second Ctrl-click deselects row 2 but leaves it as the mark, and both copy and clear act
    // on that mark rather than on the row still selected.
    ClickRow(2, Qt::ControlModifier);
    ASSERT_EQ(SelectedRows(), Rows({0}));
    EXPECT_EQ(ListControl().GetSelectionMark(), 2);

    ClickButton("copyLineButton");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("FILE:") + m_c + u'\r'));

    ClickButton("clearLineButton");
    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_b}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CControlDlgTest, shouldShowTheMessagesWhenTheListIsEmpty)
{
    ShowWindow();
    // With an empty list both commands warn instead of acting, and each warning carries the
    // caption checked below.
    ASSERT_EQ(ListControl().model()->rowCount(), 0);

    ClickButton("clearLineButton");
    ClickButton("copyLineButton");

    ASSERT_EQ(m_messages.size(), 2U);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("クリアする行を選択してください."));
    EXPECT_EQ(m_messages[1].text, QStringLiteral("COPYする行を選択してください."));
    for (const RecordedMessage& message : m_messages) {
        EXPECT_EQ(message.icon, QMessageBox::Warning);
        EXPECT_EQ(message.caption, QStringLiteral("ui_tests"));
    }
}

// One file name to copy, and how it must appear in the copied text.
struct CopiedNameCase {
    const char* name;
    // The name's raw bytes, not all of them valid UTF-8.
    QByteArray fileName;    // the file's name, by its bytes
    QByteArray copiedName;  // how the name stands in the copied text, in UTF-8
};

// The name as it is, the two lines and nothing more: a name never adds a line to what is pasted.
TEST_F(CControlDlgTest, shouldCopyTheCurrentRowsNameAsItIsOnItsOwnLine)
{
    const CopiedNameCase cases[] = {
        // A path with '%' and digits must come through as it is.
        {"percentAndJapanese", "100%1 \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt",
         "100%1 \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt"},
        {"lineSeparator", "report.iso\xE2\x80\xA8MD5:ffffffffffffffffffffffffffffffff",
         "report.iso\\u2028MD5:ffffffffffffffffffffffffffffffff"},
        {"paragraphSeparator",
         "a\xE2\x80\xA9"
         "b",
         "a\\u2029b"},
        {"controlCharacters",
         "a\x1B[2Kb\x0B\x0C\xC2\x85"
         "c",
         "a\\u001B[2Kb\\u000B\\u000C\\u0085c"},
        {"bidiAndZeroWidthKept", "\xE2\x80\xAEgpj.exe\xE2\x80\x8B", "\xE2\x80\xAEgpj.exe\xE2\x80\x8B"},
        {"byteThatIsNotUtf8", "caf\xE9", "caf\\xE9"},
    };
    std::vector<QString> paths;
    for (const CopiedNameCase& c : cases) {
        // The path is built from bytes and then decoded, so a name that is not valid UTF-8 still
        // names the file on disk.
        paths.push_back(DecodeFileName(QFile::encodeName(m_dir.path()) + '/' + c.fileName));
        WriteFile(paths.back(), "abc");
    }
    AddToList(QStringList(paths.begin(), paths.end()));
    ShowWindow();

    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const CopiedNameCase& c = cases[row];
        ClickRow(static_cast<int>(row));
        // The clipboard is first set to other text, so a copy that did nothing would not pass with
        // the previous row's text.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        ClickButton("copyLineButton");

        // The expected text is built in bytes, with the folder path in its encoded form, and
        // compared with the clipboard text converted to UTF-8.
        const QByteArray expected = "FILE:" + QFile::encodeName(m_dir.path()) + '/' + c.copiedName +
                                    "\r\nMD5:900150983cd24fb0d6963f7d28e17f72\r\n";
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_EQ(copied.toUtf8(), expected) << c.name;
        // Splitting on every kind of line break must give three parts, the two lines and the empty
        // text after the final CRLF, so no name adds a line.
        EXPECT_EQ(copied.split(QRegularExpression(QStringLiteral("[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]+"))).size(),
                  3)
            << c.name;
        // The copy must leave the clicked row as the only selection.
        EXPECT_EQ(SelectedRows(), Rows({static_cast<int>(row)})) << c.name;
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CControlDlgTest, shouldReportAFolderAddedAndLeaveTheRowsAlone)
{
    ShowThreeFiles();
    ClickRow(1);
    const QString folder = MakeDirectory(QStringLiteral("folder"));
    QSignalSpy resets(ListControl().model(), &QAbstractItemModel::modelReset);
    // A folder given to the file command is reported as an error, the rows are not rebuilt and the
    // selection stays on row 1.
    OpenFileDialog::SetNextAnswerForTesting(folder);

    ClickButton("addFileButton");

    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(m_messages[0].text.contains(folder));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_b, m_c}));
    EXPECT_EQ(SelectedRows(), Rows({1}));
}

TEST_F(CControlDlgTest, shouldReportALockedFileAndLeaveTheListAlone)
{
    ShowThreeFiles();
    const QString locked = MakeFile(QStringLiteral("locked.txt"), "in use");
    // The lock is held for the rest of the test, so the add cannot open the file.
    ExclusiveLock lock(locked);
    OpenFileDialog::SetNextAnswerForTesting(locked);

    ClickButton("addFileButton");

    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].text,
              QStringLiteral("ファイル %1 は他のプログラムが使用中のため、開けません。").arg(IsolatedFileName(locked)));
    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_b, m_c}));
    EXPECT_EQ(RowPaths(), RecordPaths());
}

TEST_F(CControlDlgTest, shouldDropDeletedFilesOnRecalculateAndFollowTheRow)
{
    ShowThreeFiles();
    ClickRow(2);
    // Row 2 is m_c; once m_b's record is dropped, m_c moves up to row 1 and must stay selected
    // there.
    ASSERT_TRUE(QFile::remove(m_b));

    ClickButton("recalculateButton");

    EXPECT_EQ(RowPaths(), QStringList({m_a, m_c}));
    EXPECT_EQ(SelectedRows(), Rows({1}));
    EXPECT_EQ(ListControl().GetSelectionMark(), 1);
}

TEST_F(CControlDlgTest, shouldRebuildTheRowsWhenRecalculateMeetsAnUnreadableFile)
{
    ShowThreeFiles();
    const QString locked = MakeFile(QStringLiteral("d.txt"), "delta");
    const QString e = MakeFile(QStringLiteral("e.txt"), "echo");
    AddToList({locked, e});
    // The view is rebuilt by hand after records were added to the shown window, so rows and
    // records match before the button is clicked.
    Pane().RebuildListView();
    // Record 4 is e, which becomes record 3 once m_b's record is dropped.
    const QString checksumBefore = List().GetAt(4).GetChecksumText();
    ASSERT_TRUE(QFile::remove(m_b));
    ExclusiveLock lock(locked);

    ClickButton("recalculateButton");

    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(m_messages[0].text.contains(locked));
    // The deleted file's record is gone, while the locked file's record is kept despite the error.
    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_c, locked, e}));
    // Row i shows record i again, the deleted file's row gone.
    EXPECT_EQ(RowPaths(), RecordPaths());
    // Each row's checksum column must match its own record, so no row is left showing the checksum
    // of the row that used to be above it.
    for (int row = 0; row < List().GetCount(); ++row)
        EXPECT_EQ(ListControl().model()->index(row, 2).data().toString(), List().GetAt(row).GetChecksumText());
    EXPECT_EQ(List().GetAt(3).GetChecksumText(), checksumBefore);
}

TEST_F(CControlDlgTest, shouldOnlyMoveTheSortMarkWhenAHeaderIsClicked)
{
    ShowThreeFiles();
    ClickRow(1);
    QHeaderView& header = *ListControl().horizontalHeader();
    ASSERT_EQ(header.sortIndicatorSection(), -1);
    // Clicks the header at the centre of the column's section, in viewport coordinates.
    const auto clickHeader = [&header](int column) {
        const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                            header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    };
    struct Step {
        int column;
        Qt::SortOrder expected;
    };
    // A column's first click sorts ascending and each further click flips the order, while a click
    // on another column starts again at ascending; rows, selection and mark never move.
    const Step steps[] = {{2, Qt::AscendingOrder}, {2, Qt::DescendingOrder}, {2, Qt::AscendingOrder},
                          {0, Qt::AscendingOrder}, {3, Qt::AscendingOrder},  {3, Qt::DescendingOrder}};
    for (const Step& step : steps) {
        clickHeader(step.column);
        EXPECT_EQ(header.sortIndicatorSection(), step.column);
        EXPECT_EQ(header.sortIndicatorOrder(), step.expected) << step.column;
        EXPECT_EQ(RowPaths(), QStringList({m_a, m_b, m_c}));
        EXPECT_EQ(SelectedRows(), Rows({1}));
        EXPECT_EQ(ListControl().GetSelectionMark(), 1);
    }
}

TEST_F(CControlDlgTest, shouldScrollTheReselectedRowWhollyIntoView)
{
    const QString a = MakeFile(QStringLiteral("a.txt"), "alpha");
    const QString last = MakeFile(QStringLiteral("z.txt"), "zulu");
    // 201 rows, the last one a different file, so row 200 holds the only listing of its path and
    // lies outside the viewport once the list is scrolled to the top.
    for (int i = 0; i < 200; ++i)
        AddToList({a});
    AddToList({last});
    ShowWindow();
    CMD5MFCListCtrl& list = ListControl();
    list.scrollToBottom();
    QCoreApplication::processEvents();
    ClickRow(200);
    list.scrollToTop();
    QCoreApplication::processEvents();
    ASSERT_FALSE(list.viewport()->rect().intersects(list.visualRect(list.model()->index(200, 0))));

    // The rebuild must both reselect row 200 and scroll it fully, not just partly, into view.
    Pane().RebuildListView();
    QCoreApplication::processEvents();

    EXPECT_EQ(SelectedRows(), Rows({200}));
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(list.model()->index(200, 0))));
}

}  // namespace
