// The main window's keys, pressed for real on the widget that has the focus: Enter and Esc end the
// run, Enter on a focused button presses that button, and Ctrl+C on the list leaves the clipboard to
// 「１行COPY」.

#include "tests/app/QtPrinters.h"
#include "tests/ui/UiTestFixture.h"

#include "store/ChecksumList.h"
#include "tests/support/NamedRows.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class KeyboardTest : public UiTestFixture {
protected:
    void SetUp() override
    {
        UiTestFixture::SetUp();
        m_a = MakeFile(QStringLiteral("a.txt"), "alpha");
        m_b = MakeFile(QStringLiteral("b.txt"), "bravo");
        AddToList({m_a, m_b});
    }

    // Shown and active, so that the focus is real.
    void ShowActiveWindow()
    {
        ShowWindow();
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }

    // The key as the window system delivers it: to the focused widget, then up to its parents.
    static void PressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QCoreApplication::processEvents();
    }

    [[nodiscard]] QString CopyLineText(int row) const
    {
        const ChecksumItem& item = List().GetAt(row);
        return FormatCopyLineText(item.GetPath(), item.GetChecksumText());
    }

    QString m_a;
    QString m_b;
};

struct EndKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QDialog::DialogCode result;
};

class EndKeyTest : public KeyboardTest, public ::testing::WithParamInterface<EndKeyCase> {};

TEST_P(EndKeyTest, shouldEndTheRunFromTheList)
{
    const EndKeyCase& c = GetParam();
    ShowActiveWindow();
    ClickRow(1);
    ASSERT_EQ(QApplication::focusWidget(), &ListControl());

    PressOnFocus(c.key, c.modifiers);

    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(Window().result(), c.result);
    EXPECT_TRUE(m_messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, EndKeyTest,
                         ::testing::Values(EndKeyCase{"enter", Qt::Key_Return, Qt::NoModifier, QDialog::Accepted},
                                           EndKeyCase{"keypadEnter", Qt::Key_Enter, Qt::KeypadModifier,
                                                      QDialog::Accepted},
                                           EndKeyCase{"escape", Qt::Key_Escape, Qt::NoModifier, QDialog::Rejected}),
                         RowName());

TEST_F(KeyboardTest, shouldEndTheModalRunOnEnter)
{
    constexpr int kStillRunning = 99;
    ShowActiveWindow();
    ClickRow(0);
    QMetaObject::invokeMethod(
        &Window(), [] { PressOnFocus(Qt::Key_Return); }, Qt::QueuedConnection);
    // Bounds the run should the key not end it.
    QTimer::singleShot(10000, &Window(), [this] { Window().done(kStillRunning); });

    EXPECT_EQ(Window().exec(), QDialog::Accepted);
}

TEST_F(KeyboardTest, shouldPressTheFocusedButtonOnEnterAndStayOpen)
{
    ShowActiveWindow();
    ClickRow(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    Button("copyLineButton").setFocus();
    PressOnFocus(Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), CopyLineText(1));

    Button("clearLineButton").setFocus();
    PressOnFocus(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(RecordPaths(), QStringList({m_a}));

    // With no current row left, the focused button's own message comes, and still nothing closes.
    PressOnFocus(Qt::Key_Return);
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("クリアする行を選択してください."));
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(KeyboardTest, shouldCopyTheSelectedRowsInListOrderOnCtrlC)
{
    ShowActiveWindow();
    ClickRow(1);
    ClickRow(0, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), &ListControl());
    PressOnFocus(Qt::Key_C, Qt::ControlModifier);

    EXPECT_EQ(QGuiApplication::clipboard()->text(), CopyLineText(0) + CopyLineText(1));
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(ListControl().GetSelectionMark(), 0);
}

}  // namespace
