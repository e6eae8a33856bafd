/*
 * Checks what the application does with a CFileException that escapes an event handler. The error
 * becomes one critical message, captioned with the application name, that wraps the path in
 * isolates. The window then goes on taking commands.
 */
#include "tests/ui/UiTestFixture.h"

#include "messages/DisplayName.h"
#include "platform/CFileException.h"
#include "ui/OpenFileDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>

#include <cerrno>

namespace {

// A receiver whose event handling fails with a file error, as a command meeting an unreadable file
// does.
class FailingReceiver : public QObject {
public:
    // Only QEvent::User throws, with ENOENT and a fixed path; every other event goes to
    // QObject::event, so the receiver otherwise behaves like any QObject.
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

    // sendEvent still returns true: the exception does not reach the test, and it turns into
    // exactly one message instead.
    EXPECT_TRUE(QCoreApplication::sendEvent(&receiver, &event));

    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(m_messages[0].caption, QStringLiteral("ui_tests"));
    EXPECT_EQ(m_messages[0].text, QStringLiteral("ファイル \u2068/nowhere/gone.txt\u2069 が見つかりません。"));
}

TEST_F(CQuilletAppTest, shouldKeepTheWindowRunningAfterAReportedError)
{
    const QString a = MakeFile(QStringLiteral("a.txt"), "alpha");
    const QString folder = MakeDirectory(QStringLiteral("folder"));
    ShowWindow();

    // Adding a folder fails with one message. The next add, of a real file, succeeds without a
    // second message, and the window stays visible.
    OpenFileDialog::SetNextAnswerForTesting(folder);
    ClickButton("addFileButton");
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].text,
              QStringLiteral("%1 はフォルダーのため、チェックサムを計算できません。").arg(IsolatedFileName(folder)));

    OpenFileDialog::SetNextAnswerForTesting(a);
    ClickButton("addFileButton");
    EXPECT_EQ(RowPaths(), QStringList({a}));
    EXPECT_EQ(m_messages.size(), 1U);
    EXPECT_TRUE(Window().isVisible());
}

}  // namespace
