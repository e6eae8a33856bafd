/*
 * Exercises the main window's context menu, opened by a right-click at a point in the window or by
 * the Menu key or Shift+F10 on whichever widget has the focus. Opened on a row, the menu shows the
 * row entries above the window entries; elsewhere it shows the window entries alone. A key pressed
 * on the list also brings the row entries when there is a current row. WhenOpen hooks the menu as
 * it appears, so a test can read or pick its entries. FolderOpener's test hook captures URLs
 * instead of opening anything, and TearDown clears that hook.
 */
#include "tests/support/TestFiles.h"
#include "tests/ui/UiTestFixture.h"
#include "tests/ui/WhenOpen.h"

#include "engine/FileChecksum.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "tests/support/NamedRows.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/FolderOpener.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const QString kMd5OfAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
// The window's own entries in menu order, with the separator, ending with the about entry. When
// row entries are present, these follow them.
const QStringList kWindowEntries = {QStringLiteral("フォルダーを追加(&D)..."),
                                    QStringLiteral("見つからない行をすべて削除(&R)..."),
                                    QStringLiteral("MD5 チェックサムファイルに保存(&S)..."),
                                    QStringLiteral("チェックサムファイルで検証(&V)..."),
                                    QStringLiteral("クリップボードのチェックサムと比較(&C)"),
                                    QStringLiteral("---"),
                                    QStringLiteral("バージョン情報 Quillet(&A)...")};
// The row entries end with their own separator, placed before the window entries.
const QStringList kRowEntries = {QStringLiteral("MD5 をコピー(&M)"), QStringLiteral("フォルダーを開く(&O)"),
                                 QStringLiteral("---")};

class ContextMenuTest : public UiTestFixture {
protected:
    void TearDown() override
    {
        // Clears the opener hook, so a stub set by one test does not reach the next.
        FolderOpener::SetOpenerForTesting({});
        UiTestFixture::TearDown();
    }

    // The centre of a row of the list, in the window's coordinates.
    QPoint RowInWindow(int row)
    {
        CMD5MFCListCtrl& list = ListControl();
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        // A row scrolled out of view would give a point the click cannot hit, so the failure names
        // the row.
        EXPECT_TRUE(list.viewport()->rect().contains(rect.center())) << "row " << row << " is not visible";
        return list.viewport()->mapTo(&Window(), rect.center());
    }

    // Presses the key in the window, as the window system delivers it to whatever has the focus,
    // and returns the menu that opened, with its visible entries; closes it again.
    QMenu* MenuFromKey(Qt::Key key, Qt::KeyboardModifiers modifiers, QStringList* entries = nullptr)
    {
        QMenu* opened = nullptr;
        WhenOpen<QMenu>([&](QMenu* menu) {
            opened = menu;
            if (entries != nullptr)
                *entries = VisibleEntries(*menu);
            menu->close();
        });
        KeyThroughWindow(Window(), key, modifiers);
        // Waits up to 20 seconds for the menu; a null return means no menu opened.
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened != nullptr; }, 20000));
        return opened;
    }
};

TEST_F(ContextMenuTest, shouldPutTheRowEntriesOnTopWhenOpenedOnARow)
{
    MakeThreeFiles();
    AddToList({m_a, m_b, m_c});
    ShowWindow();

    // A right-click on row 1 with no entry chosen returns the visible entries.
    EXPECT_EQ(ChooseFromContextMenu(nullptr, {}, RowInWindow(1)), kRowEntries + kWindowEntries);
}

class ContextMenuOutsideRows : public ContextMenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(ContextMenuOutsideRows, shouldOfferTheWindowEntriesAlone)
{
    MakeThreeFiles();
    // A parameter of 0 leaves the list empty. A parameter of 1 adds one row, so the bottom of the
    // viewport lies below it.
    AddToList(QStringList{m_a, m_b, m_c}.mid(0, GetParam()));
    ShowWindow();
    const QWidget* viewport = ListControl().viewport();
    // Three pixels above the viewport's bottom edge lies inside the list but clear of any row.
    const QPoint bottom = viewport->mapTo(&Window(), QPoint(viewport->width() / 2, viewport->height() - 3));

    EXPECT_EQ(ChooseFromContextMenu(nullptr, {}, bottom), kWindowEntries);
}

INSTANTIATE_TEST_SUITE_P(Rows, ContextMenuOutsideRows, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "emptyList" : "belowTheLastRow");
                         });

TEST_F(ContextMenuTest, shouldCopyTheChecksumAloneOfTheRowUnderThePointer)
{
    MakeThreeFiles();
    const QString abc = MakeFile(QStringLiteral("abc.txt"), "abc");
    AddToList({m_a, abc, m_c});
    ShowWindow();
    // A known prior value shows that the copy replaced it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    ChooseFromContextMenu("copyChecksumAction", {}, RowInWindow(1));

    // The clipboard holds the checksum alone of abc.txt, the row under the pointer, and not the
    // two-line copy text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kMd5OfAbc);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(ContextMenuTest, shouldOfferNoChecksumToCopyForAFileThatWasNotRead)
{
    MakeThreeFiles();
    AddToList({m_a});
    // Read at start-up it failed: the record keeps its path alone.
    List().ApplyLoadRefresh({FailedChecksum(CFileException(CFileException::accessDenied, EACCES, m_a))});
    static_cast<void>(List().TakeUnreadableAtLoad());
    ShowWindow();

    bool enabled = true;
    WhenOpen<QMenu>([&](QMenu* menu) {
        enabled = menu->findChild<QAction*>(QStringLiteral("copyChecksumAction"))->isEnabled();
        menu->close();
    });
    const QPoint at = RowInWindow(0);
    QTest::mouseClick(Window().windowHandle(), Qt::RightButton, {}, at);
    // Waits for the handler to see the entry disabled. If the menu never opens, enabled stays true
    // and the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !enabled; }, 20000));
}

struct FolderCase {
    const char* name;
    QByteArray folder;
};

class ContextMenuOpenFolder : public ContextMenuTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ContextMenuOpenFolder, shouldOpenTheFolderOfTheRowsFile)
{
    // The folder is built as bytes rather than a QString, so a name that is not valid UTF-8 can be
    // created and compared exactly as stored.
    const QByteArray folder = QFile::encodeName(m_dir.path()) + '/' + GetParam().folder;
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // DecodeFileName gives the QString form of the byte path, which is what the list holds.
    const QString file = DecodeFileName(folder + "/a.txt");
    WriteFile(file, "a");
    AddToList({file});
    ShowWindow();
    std::vector<QUrl> opened;
    // Records each URL instead of opening it, and reports success.
    FolderOpener::SetOpenerForTesting([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });

    ChooseFromContextMenu("openFolderAction", {}, RowInWindow(0));

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    // The URL's percent-encoded path, decoded back to bytes, must equal the folder's exact bytes
    // on disk.
    EXPECT_EQ(QByteArray::fromPercentEncoding(opened[0].path(QUrl::FullyEncoded).toLatin1()), folder);
    EXPECT_TRUE(m_messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, ContextMenuOpenFolder,
                         ::testing::Values(FolderCase{"plainName", "plain"},
                                           FolderCase{"japaneseName", "日本語 フォルダー"},
                                           FolderCase{"nameThatIsNotUtf8", "\x83\x65\x83X"}),
                         RowName());

TEST_F(ContextMenuTest, shouldSaySoWhenTheFolderCannotBeOpened)
{
    MakeThreeFiles();
    AddToList({m_a});
    ShowWindow();
    // The opener reports failure, which must lead to one warning that names the file's path.
    FolderOpener::SetOpenerForTesting([](const QUrl&) { return false; });

    ChooseFromContextMenu("openFolderAction", {}, RowInWindow(0));

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(m_messages[0].text.contains(m_a)) << m_messages[0].text.toStdString();
}

// Which key opens the menu, and which widget has the focus when it is pressed.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* focus;
};

class ContextMenuKey : public ContextMenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ContextMenuKey, shouldOpenTheWindowsMenuWhateverHasTheFocus)
{
    ShowWindow();
    auto* focus = Window().findChild<QWidget*>(QString::fromLatin1(GetParam().focus));
    ASSERT_NE(focus, nullptr);
    focus->setFocus(Qt::TabFocusReason);
    // The key goes to the focused widget, so the focus must have arrived before the key is
    // pressed.
    ASSERT_TRUE(QTest::qWaitFor([focus] { return focus->hasFocus(); }, 5000));

    QStringList entries;
    QMenu* opened = MenuFromKey(GetParam().key, GetParam().modifiers, &entries);

    // Whichever widget has the focus, the key opens the one menu named systemMenu, showing the
    // window entries alone.
    EXPECT_EQ(opened, Window().findChild<QMenu*>(QStringLiteral("systemMenu")));
    EXPECT_EQ(entries, kWindowEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ContextMenuKey,
    ::testing::Values(KeyCase{"menuKeyOnTheLink", Qt::Key_Menu, Qt::NoModifier, "homePageLink"},
                      KeyCase{"menuKeyOnAButton", Qt::Key_Menu, Qt::NoModifier, "addFileButton"},
                      KeyCase{"menuKeyOnTheList", Qt::Key_Menu, Qt::NoModifier, "checksumList"},
                      KeyCase{"shiftF10OnTheLink", Qt::Key_F10, Qt::ShiftModifier, "homePageLink"},
                      KeyCase{"shiftF10OnAButton", Qt::Key_F10, Qt::ShiftModifier, "addFileButton"},
                      KeyCase{"shiftF10OnTheList", Qt::Key_F10, Qt::ShiftModifier, "checksumList"}),
    RowName());

TEST_F(ContextMenuTest, shouldOfferTheCurrentRowsEntriesWhenAKeyOpensTheMenuOnTheList)
{
    MakeThreeFiles();
    const QString abc = MakeFile(QStringLiteral("abc.txt"), "abc");
    AddToList({m_a, m_b, abc});
    ShowWindow();
    // Clicking row 0 and pressing Down twice makes the third row, abc.txt, current by keyboard.
    ClickRow(0);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Down);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    bool clicked = false;
    WhenOpen<QMenu>([&](QMenu* menu) {
        EXPECT_EQ(VisibleEntries(*menu), kRowEntries + kWindowEntries);
        QTest::keyClick(menu, Qt::Key_M);  // the entry's mnemonic
        clicked = true;
    });
    KeyThroughWindow(Window(), Qt::Key_F10, Qt::ShiftModifier);
    // The wait ends only once the menu has closed, so the chosen entry's copy has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicked && QApplication::activePopupWidget() == nullptr; }, 20000));

    EXPECT_EQ(QGuiApplication::clipboard()->text(), kMd5OfAbc);
}

TEST_F(ContextMenuTest, shouldGiveEveryEntryItsOwnMnemonic)
{
    MakeThreeFiles();
    AddToList({m_a});
    ShowWindow();
    const QMenu* menu = Window().findChild<QMenu*>(QStringLiteral("systemMenu"));
    ASSERT_NE(menu, nullptr);

    QStringList keys;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // QKeySequence::mnemonic takes the key marked by & in the text. Each entry must have one,
        // and no two entries may share it.
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        EXPECT_FALSE(mnemonic.isEmpty()) << action->text().toStdString();
        EXPECT_FALSE(keys.contains(mnemonic.toString())) << action->text().toStdString();
        keys << mnemonic.toString();
    }
}

}  // namespace
