#include "tests/ui/UiTestFixture.h"

#include "messages/MessageTexts.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "tests/ui/WhenOpen.h"
#include "ui/CQuilletApp.h"
#include "ui/OpenFileDialog.h"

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

TEST(CQuilletAppMessageBox, shouldShowALongListOfFilesInAScrollingAreaThatFitsTheScreen)
{
    std::vector<CFileException> errors;
    for (int i = 0; i < 300; ++i)
        errors.emplace_back(CFileException::sharingViolation, EWOULDBLOCK, QStringLiteral("/a/file%1.txt").arg(i));
    const QString details = FileErrorLines(errors);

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
    CQuilletApp::ShowMessageBox(QMessageBox::Critical, StartupMessageText(std::nullopt, false, errors), details);

    EXPECT_TRUE(shown);
}

TEST(CQuilletAppText, shouldCaptionMessagesWithTheExecutablesName)
{
    EXPECT_EQ(CQuilletApp::Caption(), QStringLiteral("ui_tests"));
}

}  // namespace
