#pragma once

#include "store/ChecksumList.h"
#include "tests/support/ScratchDir.h"
#include "tests/ui/RecordedMessage.h"
#include "ui/CQuilletDlg.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CControlDlg;
class CMD5MFCListCtrl;
class QMenu;
class QPushButton;
class QWidget;

// A main window over a list of its own, whose settings file lies in a fresh temporary directory.
// Message boxes are recorded instead of shown, so no test waits for a click.
class UiTestFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in the temporary directory with the given bytes; its absolute path.
    QString MakeFile(const QString& name, const QByteArray& content);
    QString MakeDirectory(const QString& name);
    // Three distinct files a.txt, b.txt and c.txt, whose paths go to m_a, m_b and m_c.
    void MakeThreeFiles();
    [[nodiscard]] QString PathIn(const QString& name) const;
    // The list's settings file, Quillet.ini in the temporary directory.
    [[nodiscard]] QString SettingsFilePath() const { return PathIn(QStringLiteral("Quillet.ini")); }

    [[nodiscard]] ChecksumList& List() { return m_checksums; }
    [[nodiscard]] const ChecksumList& List() const { return m_checksums; }
    // Adds the files to the list, in order.
    void AddToList(const QStringList& paths);
    // Opens the list again from the settings file in the temporary directory and refreshes it, as
    // start-up does; the window shows the new list.
    void LoadList();

    // Shows the main window (which fills the pane's rows) and waits until it is on screen.
    void ShowWindow();
    [[nodiscard]] CQuilletDlg& Window() { return *m_window; }
    [[nodiscard]] CControlDlg& Pane();
    [[nodiscard]] CMD5MFCListCtrl& ListControl();
    [[nodiscard]] QPushButton& Button(const char* objectName);

    // A real click on a pane button, delivered through the window as the window system delivers it;
    // the work it started has ended and its result is applied when this returns.
    void ClickButton(const char* objectName);
    // A click at pos in widget, delivered through its window; returns at once.
    static void ClickThroughWindow(QWidget& widget, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clicks at the centres of the widgets, handed to their window one right after the other, as a
    // busy window system hands on a batch: nothing else is handled between them, not even what the
    // first click queued.
    static void ClickTogetherThroughWindow(const QList<QWidget*>& widgets);
    // A key pressed and released in the widget's window, delivered as the window system does: to
    // whatever has the focus there, unless a modal window blocks it.
    static void KeyThroughWindow(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A click on the window's close box, as the window system reports it: the toolkit hands it on
    // only to a window that no modal window blocks.
    static void CloseThroughWindowSystem(QWidget& window);
    // Opens the main window's context menu with a right-click at pos in the window (by default the
    // strip below the pane, which belongs to the window itself) and records its visible entries,
    // "---" for a separator. With an entry named, clicks it; the command and the work it starts
    // have finished when this returns. whileRunning, if given, is armed just before the click for a
    // window the command opens.
    QStringList ChooseFromContextMenu(const char* entry = nullptr, std::function<void()> whileRunning = {},
                                      std::optional<QPoint> pos = std::nullopt);
    // The visible entries of the menu, "---" for a separator.
    [[nodiscard]] static QStringList VisibleEntries(const QMenu& menu);
    // Waits until the pane's background work has ended and its result is applied.
    void WaitForWork();
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // The rows' paths, top to bottom, as the list control shows them.
    [[nodiscard]] QStringList RowPaths();
    // The paths of the list's records, in order.
    [[nodiscard]] QStringList RecordPaths();
    [[nodiscard]] std::vector<int> SelectedRows();
    [[nodiscard]] int CurrentRow();

    // A drag of the URLs entering the window over target at pos, as the window system delivers it:
    // the window decides which widget gets it. Returns whether the drag was accepted there; when it
    // was, the drop follows and every queued result of it has run on return.
    bool DragAndDrop(QWidget& target, QPoint pos, const QList<QUrl>& urls, Qt::DropActions actions = Qt::CopyAction);
    bool DragAndDropOnList(const QStringList& paths);

    ScratchDir m_dir;
    ChecksumList m_checksums = ChecksumList::Open(SettingsFilePath());
    QString m_a;
    QString m_b;
    QString m_c;
    std::vector<RecordedMessage> m_messages;
    std::unique_ptr<CQuilletDlg> m_window;
};
