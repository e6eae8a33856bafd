/*
 * Drives the main window the way a user and the window system would, for tests of the pane, its
 * list control and its menus. SetUp records every message box in m_messages and builds the window
 * over m_checksums. TearDown destroys the window and then saves the list. Most input is handed to
 * the window's QWindow, so the toolkit picks the receiving widget and applies modal blocking.
 * Helpers that start work end with WaitForWork, so a test reads rows, records or messages only
 * after the background result has been applied.
 */
#include "tests/ui/UiTestFixture.h"

#include "tests/ui/WhenOpen.h"

#include "tests/support/ListPaths.h"
#include "tests/support/TestFiles.h"

#include "store/ChecksumList.h"
#include "tests/store/ListSteps.h"
#include "ui/BackgroundWork.h"
#include "ui/CControlDlg.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/CQuilletDlg.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <optional>

void UiTestFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // The lambda holds this, which is why TearDown installs an empty handler again before the
    // fixture goes away.
    MessageService::SetMessageBoxHandlerForTesting([this](QMessageBox::Icon icon, const QString& caption,
                                                          const QString& text, const QString& details,
                                                          Qt::TextFormat format) {
        m_messages.push_back({icon, caption, text, details, format});
    });
    // Built after the handler is installed, so any message box raised while the window is
    // constructed is recorded too.
    m_window = std::make_unique<CQuilletDlg>(m_checksums);
}

void UiTestFixture::TearDown()
{
    // The window goes first, so nothing in it still uses the list while the list is saved; a save
    // error fails the test.
    m_window.reset();
    const std::optional<CFileException> saveError = m_checksums.SaveUnlessHeldElsewhere();
    EXPECT_FALSE(saveError.has_value());
    MessageService::SetMessageBoxHandlerForTesting({});
}

QString UiTestFixture::MakeFile(const QString& name, const QByteArray& content)
{
    const QString path = PathIn(name);
    WriteFile(path, content);
    return path;
}

void UiTestFixture::MakeThreeFiles()
{
    // The contents differ, so the three files are told apart by their contents and not only by
    // their names.
    m_a = MakeFile(QStringLiteral("a.txt"), "alpha");
    m_b = MakeFile(QStringLiteral("b.txt"), "bravo");
    m_c = MakeFile(QStringLiteral("c.txt"), "charlie");
}

QString UiTestFixture::MakeDirectory(const QString& name)
{
    // mkpath also creates missing parents and succeeds when the directory already exists, so a
    // nested name such as "sub/inner" works.
    EXPECT_TRUE(QDir(m_dir.path()).mkpath(name));
    return PathIn(name);
}

QString UiTestFixture::PathIn(const QString& name) const
{
    return m_dir.filePath(name);
}

void UiTestFixture::AddToList(const QStringList& paths)
{
    // Works on the list itself rather than through the pane's buttons.
    AddFiles(List(), paths);
}

void UiTestFixture::LoadList()
{
    // The list in hand lets go of the settings file's folder before the new one claims it.
    m_checksums = ChecksumList();
    m_checksums = OpenAndRefresh(SettingsFilePath());
}

void UiTestFixture::ShowWindow()
{
    m_window->show();
    // An ASSERT failure here leaves only this helper, not the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

CControlDlg& UiTestFixture::Pane()
{
    return m_window->Pane();
}

CMD5MFCListCtrl& UiTestFixture::ListControl()
{
    return Pane().List();
}

QPushButton& UiTestFixture::Button(const char* objectName)
{
    // Searches every descendant of the pane by object name; on a failure, the name is printed with
    // it.
    auto* button = Pane().findChild<QPushButton*>(QString::fromLatin1(objectName));
    EXPECT_NE(button, nullptr) << objectName;
    return *button;
}

void UiTestFixture::ClickButton(const char* objectName)
{
    QPushButton& button = Button(objectName);
    // The click goes to the button's centre through its top-level window, so routing and modal
    // blocking apply as they do for a real click.
    ClickThroughWindow(button, button.rect().center());
    WaitForWork();
}

void UiTestFixture::ClickThroughWindow(QWidget& widget, QPoint pos, Qt::KeyboardModifiers modifiers)
{
    QWidget* top = widget.window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the window is not shown";
    // pos is local to widget and is mapped into the top-level widget's coordinates, which the
    // QWindow uses. For example, a button at (10,20) in the window, clicked at (5,5), gets a click
    // at (15,25).
    QTest::mouseClick(window, Qt::LeftButton, modifiers, widget.mapTo(top, pos));
}

void UiTestFixture::ClickTogetherThroughWindow(const QList<QWidget*>& widgets)
{
    for (QWidget* widget : widgets) {
        QWidget* top = widget->window();
        QWindow* window = top->windowHandle();
        ASSERT_NE(window, nullptr) << "the window is not shown";
        const QPointF inWindow = widget->mapTo(top, widget->rect().center());
        const QPointF global = top->mapToGlobal(inWindow);
        // The press carries LeftButton as the held buttons; the release carries NoButton, as after
        // the button is let go.
        QMouseEvent press(QEvent::MouseButtonPress, inWindow, inWindow, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, inWindow, inWindow, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // Both events are sent synchronously and no processEvents runs between widgets. Whatever
        // the first click posts stays queued until the caller returns to the event loop.
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
    }
}

// The toolkit's entry for the window system's events is no public header of it; this is its
// declaration, for the one event that no QTest function delivers.
class QWindowSystemInterface {
public:
    struct SynchronousDelivery;
    template <typename Delivery>
    static bool handleCloseEvent(QWindow* window);
};

void UiTestFixture::CloseThroughWindowSystem(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr) << "the window is not shown";
    // SynchronousDelivery has the close handled before this returns, so the test can check the
    // outcome right away.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
}

void UiTestFixture::KeyThroughWindow(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow* window = widget.window()->windowHandle();
    ASSERT_NE(window, nullptr) << "the window is not shown";
    // Sent to the QWindow rather than to the widget, so that window's focus widget receives it.
    QTest::keyClick(window, key, modifiers);
}

QStringList UiTestFixture::ChooseFromContextMenu(const char* entry, std::function<void()> whileRunning,
                                                 std::optional<QPoint> pos)
{
    QStringList texts;
    bool clicked = false;
    bool handled = false;
    // Armed before the right-click, so it is already polling when the menu opens. It records the
    // entries, then either closes the menu or clicks the named action.
    WhenOpen<QMenu>([&](QMenu* menu) {
        handled = true;
        texts = VisibleEntries(*menu);
        // With no entry named, the menu is only inspected and closed; clicked stays false, as the
        // check at the end expects.
        if (entry == nullptr) {
            menu->close();
            return;
        }
        // Actions are found by object name, not by text; a hidden action counts as absent.
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
        if (action == nullptr || !action->isVisible()) {
            ADD_FAILURE() << "no entry " << entry;
            menu->close();
            return;
        }
        // Called before the click, so a WhenOpen it arms is already polling when the command opens
        // its window.
        if (whileRunning)
            whileRunning();
        // actionGeometry is in menu coordinates; the click lands at the centre of the entry.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        clicked = true;
    });
    // By default the click is 5 px from the left and 3 px above the bottom edge; in a window 400
    // px high, that is (5, 397).
    const QPoint at = pos.value_or(QPoint(5, Window().height() - 3));
    QTest::mousePress(Window().windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(Window().windowHandle(), Qt::RightButton, {}, at);
    // The menu pops up and returns at once: its entry is chosen from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled; }, 30000));
    // Once the handler has run, this also waits for any work the chosen command started.
    WaitForWork();
    // Fails if an entry was named but not clicked, or if one was clicked though none was named.
    EXPECT_EQ(clicked, entry != nullptr);
    return texts;
}

QStringList UiTestFixture::VisibleEntries(const QMenu& menu)
{
    QStringList texts;
    // Hidden actions are skipped, and separators become "---", so the grouping still shows in the
    // result.
    for (const QAction* action : menu.actions()) {
        if (action->isVisible())
            texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    return texts;
}

void UiTestFixture::WaitForWork()
{
    // Input posted before the call is handled first; then the result is applied on this thread once
    // the reading has ended: wait for that state.
    QCoreApplication::processEvents();
    // Polls for up to 60 s. The second processEvents runs whatever was posted as the work ended.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Pane().Work().IsRunning(); }, 60000));
    QCoreApplication::processEvents();
}

void UiTestFixture::ClickRow(int row, Qt::KeyboardModifiers modifiers)
{
    CMD5MFCListCtrl& list = ListControl();
    const QRect rect = list.visualRect(list.model()->index(row, 0));
    // A row scrolled out of view fails the helper instead of receiving a click somewhere else.
    ASSERT_TRUE(list.viewport()->rect().contains(rect.center())) << "row " << row << " is not visible";
    // visualRect is in viewport coordinates, which is why the click goes to the viewport rather
    // than to the control.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, rect.center());
    QCoreApplication::processEvents();
}

void UiTestFixture::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Sent straight to the list control, so it reaches the list whatever has the focus.
    QTest::keyClick(&ListControl(), key, modifiers);
    QCoreApplication::processEvents();
}

QStringList UiTestFixture::RowPaths()
{
    CMD5MFCListCtrl& list = ListControl();
    QStringList paths;
    // Each row's path is column 0's display data, taken in view order.
    for (int row = 0; row < list.model()->rowCount(); ++row)
        paths.append(list.model()->index(row, 0).data().toString());
    return paths;
}

QStringList UiTestFixture::RecordPaths()
{
    return PathsOf(List());
}

std::vector<int> UiTestFixture::SelectedRows()
{
    std::vector<int> rows;
    const QModelIndexList selected = ListControl().selectionModel()->selectedRows();
    for (const QModelIndex& index : selected)
        rows.push_back(index.row());
    // selectedRows gives no promised order; sorting makes the result comparable with an ascending
    // list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int UiTestFixture::CurrentRow()
{
    const QModelIndex current = ListControl().selectionModel()->currentIndex();
    // Returns -1 when there is no current index.
    return current.isValid() ? current.row() : -1;
}

bool UiTestFixture::DragAndDrop(QWidget& target, QPoint pos, const QList<QUrl>& urls, Qt::DropActions actions)
{
    QWindow* window = m_window->windowHandle();
    EXPECT_NE(window, nullptr);
    if (window == nullptr)
        return false;
    // target must lie inside m_window for this mapping into window coordinates to hold.
    const QPoint inWindow = target.mapTo(m_window.get(), pos);
    QMimeData mimeData;
    mimeData.setUrls(urls);

    QDragEnterEvent enter(inWindow, actions, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(inWindow, actions, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    // A drag refused on enter or on move gets a leave event, as a real drag that is not dropped
    // does, and no drop is sent.
    if (!enter.isAccepted() || !move.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return false;
    }
    QDropEvent drop(QPointF(inWindow), actions, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    // The drop's work is waited for before its result is checked.
    WaitForWork();
    EXPECT_TRUE(drop.isAccepted());
    // Either copy or link counts as success.
    EXPECT_TRUE(drop.dropAction() == Qt::CopyAction || drop.dropAction() == Qt::LinkAction);
    return drop.isAccepted();
}

bool UiTestFixture::DragAndDropOnList(const QStringList& paths)
{
    QList<QUrl> urls;
    // Local paths become file URLs, the form that a drag of files carries.
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    CMD5MFCListCtrl& list = ListControl();
    return DragAndDrop(*list.viewport(), list.viewport()->rect().center(), urls);
}
