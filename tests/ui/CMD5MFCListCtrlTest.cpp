/*
 * Exercises the file list control inside the shown main window. It covers drops of local file URLs
 * onto the list's viewport, drops refused elsewhere or without local files, names that are not
 * UTF-8, the selection mark under mouse and keys, reloads, and the absence of editing and sorting.
 * SetUp calls MakeThreeFiles, which gives every test the paths m_a, m_b and m_c. Most tests add
 * some of them with AddToList before ShowWindow, because the pane fills its rows only once the
 * window is shown. Assertions compare List()'s records with the paths the rows show, so the store
 * and the model are checked together, and they read m_messages for the warnings a drop raises.
 */
#include "tests/ui/UiTestFixture.h"

#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "ui/CControlDlg.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/CQuilletDlg.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Rows = std::vector<int>;

class CMD5MFCListCtrlTest : public UiTestFixture {
protected:
    // The base SetUp runs before MakeThreeFiles, and every test relies on m_a, m_b and m_c
    // existing as files when its body starts.
    void SetUp() override
    {
        UiTestFixture::SetUp();
        MakeThreeFiles();
    }
};

// One drop of three files appends them after m_a in the order dropped and resets the model once in
// all, not once per file. The row clicked before the drop keeps both its selection and the mark.
TEST_F(CMD5MFCListCtrlTest, shouldAddThreeDroppedFilesInOrderWithOneRebuild)
{
    AddToList({m_a});
    ShowWindow();
    ClickRow(0);
    const QString d = MakeFile(QStringLiteral("d.txt"), "delta");
    // The spy starts after the add and the show, so its count covers the drop alone.
    QSignalSpy resets(ListControl().model(), &QAbstractItemModel::modelReset);

    EXPECT_TRUE(DragAndDropOnList({m_c, d, m_b}));

    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_c, d, m_b}));
    EXPECT_EQ(RowPaths(), RecordPaths());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(SelectedRows(), Rows({0}));
    EXPECT_EQ(ListControl().GetSelectionMark(), 0);
    EXPECT_TRUE(m_messages.empty());
}

// Duplicates are counted against the list and within one drop. In the first drop m_a is already
// listed and m_c comes twice, so m_c is added once and the message counts 2, with m_a and the
// repeated m_c in its details in drop order.
TEST_F(CMD5MFCListCtrlTest, shouldNotAddAPathListedAlreadyAndCountThemInOneMessage)
{
    AddToList({m_a, m_b});
    ShowWindow();

    EXPECT_TRUE(DragAndDropOnList({m_a, m_c, m_c}));
    // A drop made only of a listed path adds nothing, yet still raises its own message, with a
    // count of 1.
    EXPECT_TRUE(DragAndDropOnList({m_b}));

    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_b, m_c}));
    EXPECT_EQ(RowPaths(), RecordPaths());
    ASSERT_EQ(m_messages.size(), 2U);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("2 件のファイルは一覧にすでにあるため、追加していません。"));
    EXPECT_EQ(m_messages[0].details, m_a + u'\n' + m_c);
    EXPECT_EQ(m_messages[1].text, QStringLiteral("1 件のファイルは一覧にすでにあるため、追加していません。"));
}

// A dropped folder is replaced by the files below it at every depth, here inner.txt and then
// sub/deeper.txt after m_b. The trailing m_a is the only duplicate and gives the one message.
TEST_F(CMD5MFCListCtrlTest, shouldAddTheFilesBelowADroppedFolder)
{
    AddToList({m_a});
    ShowWindow();
    ClickRow(0);
    MakeDirectory(QStringLiteral("folder"));
    const QString inner = MakeFile(QStringLiteral("folder/inner.txt"), "inner");
    MakeDirectory(QStringLiteral("folder/sub"));
    const QString deeper = MakeFile(QStringLiteral("folder/sub/deeper.txt"), "deeper");

    EXPECT_TRUE(DragAndDropOnList({m_b, PathIn(QStringLiteral("folder")), m_a}));

    EXPECT_EQ(RecordPaths(), QStringList({m_a, m_b, inner, deeper}));
    EXPECT_EQ(RowPaths(), RecordPaths());
    EXPECT_EQ(SelectedRows(), Rows({0}));
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("1 件のファイルは一覧にすでにあるため、追加していません。"));
}

// Only the list's viewport takes drops: a button, a blank point inside the pane's frame and a
// blank point of the window each refuse the same URL, and the list keeps m_a alone.
TEST_F(CMD5MFCListCtrlTest, shouldRefuseDropsOutsideTheList)
{
    AddToList({m_a});
    ShowWindow();
    const QList<QUrl> urls = {QUrl::fromLocalFile(m_b)};
    QPushButton& button = Button("addFileButton");
    CControlDlg& pane = Pane();
    // The pane's corner lies inside its edge but outside every control.
    const QPoint paneBlank(pane.frameWidth() + 1, pane.height() - pane.frameWidth() - 2);
    // These checks make sure each blank point hits no child widget; otherwise the refusal would be
    // tested on some control instead.
    ASSERT_EQ(pane.childAt(paneBlank), nullptr);
    const QPoint windowBlank(2, Window().height() - 2);
    ASSERT_EQ(Window().childAt(windowBlank), nullptr);

    EXPECT_FALSE(DragAndDrop(button, button.rect().center(), urls));
    EXPECT_FALSE(DragAndDrop(pane, paneBlank, urls));
    EXPECT_FALSE(DragAndDrop(Window(), windowBlank, urls));
    EXPECT_EQ(RecordPaths(), QStringList({m_a}));
}

// An https URL yields no local path, so the whole drag is refused and the list stays empty.
TEST_F(CMD5MFCListCtrlTest, shouldRefuseADragWithoutLocalFiles)
{
    ShowWindow();
    CMD5MFCListCtrl& list = ListControl();

    EXPECT_FALSE(DragAndDrop(*list.viewport(), list.viewport()->rect().center(),
                             {QUrl(QStringLiteral("https://example.org/a.txt"))}));
    EXPECT_EQ(List().GetCount(), 0);
}

// A drag offering move and copy is taken as a copy, so m_a is added and still exists afterwards. A
// drag offering move alone is refused and m_b is not added.
TEST_F(CMD5MFCListCtrlTest, shouldAnswerAMoveWithACopySoTheSourceKeepsItsFiles)
{
    ShowWindow();
    CMD5MFCListCtrl& list = ListControl();

    EXPECT_TRUE(DragAndDrop(*list.viewport(), list.viewport()->rect().center(), {QUrl::fromLocalFile(m_a)},
                            Qt::MoveAction | Qt::CopyAction));
    EXPECT_FALSE(
        DragAndDrop(*list.viewport(), list.viewport()->rect().center(), {QUrl::fromLocalFile(m_b)}, Qt::MoveAction));
    EXPECT_EQ(RecordPaths(), QStringList({m_a}));
    EXPECT_TRUE(QFile::exists(m_a));
}

// DroppedFilePaths keeps the local-file URLs in their order and skips the rest, here the https URL
// between m_c and m_a.
TEST_F(CMD5MFCListCtrlTest, shouldTakeOnlyTheLocalFilesOfADropInTheirOrder)
{
    QMimeData mimeData;
    mimeData.setUrls(
        {QUrl::fromLocalFile(m_c), QUrl(QStringLiteral("https://example.org/x")), QUrl::fromLocalFile(m_a)});

    EXPECT_EQ(CMD5MFCListCtrl::DroppedFilePaths(mimeData), QStringList({m_c, m_a}));
}

// A name in Shift_JIS or Latin-1 is no UTF-8: the drop must reach the file by its own bytes, and the
// row must show them as escapes rather than as another name.
TEST_F(CMD5MFCListCtrlTest, shouldAddADroppedFileWhoseNameIsNotUtf8)
{
    // The name is built from raw bytes and created with POSIX open, so those exact bytes reach the
    // file system without passing through a QString.
    const QByteArray name = QFile::encodeName(m_dir.path()) + "/\xFF\xFE.bin";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    ShowWindow();
    CMD5MFCListCtrl& list = ListControl();

    // Percent-encoding every byte except the slashes gives a file URL whose path decodes back to
    // exactly these bytes.
    const QUrl url(QStringLiteral("file://") + QString::fromLatin1(name.toPercentEncoding("/")));
    ASSERT_TRUE(DragAndDrop(*list.viewport(), list.viewport()->rect().center(), {url}));

    // On failure the first message's text is printed, to show why the drop was reported.
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().text.toStdString();
    // The record holds the name as DecodeFileName turns the bytes into a QString, and the MD5 of
    // "abc" proves the file itself was read through that name.
    EXPECT_EQ(RecordPaths(), QStringList({DecodeFileName(name)}));
    EXPECT_EQ(List().GetAt(0).GetChecksumText(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // The row shows each byte that is not UTF-8 as a \xHH escape, so two such names can never look
    // alike.
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), m_dir.path() + QStringLiteral("/\\xFF\\xFE.bin"));
}

// Where the selection mark goes for each way of selecting.
TEST_F(CMD5MFCListCtrlTest, shouldKeepTheSelectionMarkAsTheUserMovesIt)
{
    const QString d = MakeFile(QStringLiteral("d.txt"), "delta");
    AddToList({m_a, m_b, m_c, d});
    ShowWindow();
    CMD5MFCListCtrl& list = ListControl();

    // A plain click sets the mark. Shift+click extends from the mark without moving it, and
    // Ctrl+click adds a row and moves the mark to that row.
    ClickRow(1);
    EXPECT_EQ(list.GetSelectionMark(), 1);
    ClickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(list.GetSelectionMark(), 1);
    EXPECT_EQ(SelectedRows(), Rows({1, 2, 3}));
    ClickRow(0, Qt::ControlModifier);
    EXPECT_EQ(list.GetSelectionMark(), 0);
    EXPECT_EQ(SelectedRows(), Rows({0, 1, 2, 3}));

    // Keys follow the same rule. Down without Shift moves the selection and the mark to row 3,
    // each Shift+Up grows the range while the mark stays at 3, and Page Up here lands on row 0.
    ClickRow(2);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(list.GetSelectionMark(), 3);
    EXPECT_EQ(SelectedRows(), Rows({3}));
    PressKey(Qt::Key_Up, Qt::ShiftModifier);
    PressKey(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(list.GetSelectionMark(), 3);
    EXPECT_EQ(SelectedRows(), Rows({1, 2, 3}));
    PressKey(Qt::Key_PageUp);
    EXPECT_EQ(list.GetSelectionMark(), 0);
    EXPECT_EQ(SelectedRows(), Rows({0}));
}

// Reloading the rows from List() clears the selection and the current row and sets the mark to -1,
// so the mark cannot point at a reloaded row.
TEST_F(CMD5MFCListCtrlTest, shouldForgetTheSelectionMarkWhenTheRowsAreReloaded)
{
    AddToList({m_a, m_b});
    ShowWindow();
    ClickRow(1);

    ListControl().ReloadRows(List());

    EXPECT_EQ(ListControl().GetSelectionMark(), -1);
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(CurrentRow(), -1);
}

// F2 and a double-click both fail to open an editor: no QLineEdit appears in the viewport. The
// rows keep their insertion order c, a, b rather than a sorted one.
TEST_F(CMD5MFCListCtrlTest, shouldNeitherEditNorSortTheRows)
{
    AddToList({m_c, m_a, m_b});
    ShowWindow();
    ClickRow(0);
    PressKey(Qt::Key_F2);
    QTest::mouseDClick(ListControl().viewport(), Qt::LeftButton, Qt::NoModifier,
                       ListControl().visualRect(ListControl().model()->index(0, 0)).center());

    EXPECT_EQ(ListControl().viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_FALSE(ListControl().isSortingEnabled());
    EXPECT_EQ(RowPaths(), QStringList({m_c, m_a, m_b}));
}

// In Fatal mode QAbstractItemModelTester stops the test at any inconsistent signal or count the
// model gives during the drop, the clear and the recalculation.
TEST_F(CMD5MFCListCtrlTest, shouldKeepTheModelConsistentThroughDropsAndCommands)
{
    AddToList({m_a});
    ShowWindow();
    QAbstractItemModelTester tester(ListControl().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_TRUE(DragAndDropOnList({m_b, m_c}));
    ClickRow(1);
    // Clearing the current row, row 1 holding m_b, leaves m_a and m_c.
    ClickButton("clearLineButton");
    ClickButton("recalculateButton");

    EXPECT_EQ(RowPaths(), QStringList({m_a, m_c}));
}

}  // namespace
