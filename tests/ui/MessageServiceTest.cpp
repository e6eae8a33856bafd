/*
 * Tests the message box that MessageService shows. A list of 300 file errors must be in view at
 * once, in a scrolling text area, inside a box the screen can hold. Message captions must take the
 * running executable's name.
 */
#include "ui/MessageService.h"

#include "messages/MessageTexts.h"
#include "platform/CFileException.h"
#include "tests/ui/WhenOpen.h"

#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <vector>

namespace {

TEST(MessageServiceBox, shouldShowALongListOfFilesInAScrollingAreaThatFitsTheScreen)
{
    std::vector<CFileException> errors;
    for (int i = 0; i < 300; ++i)
        errors.emplace_back(CFileException::sharingViolation, EWOULDBLOCK, QStringLiteral("/a/file%1.txt").arg(i));
    const QString details = FileErrorLines(errors);

    bool shown = false;
    // The checks run on the box while it is open; accepting it closes the box.
    WhenOpen<QMessageBox>([&](QMessageBox* box) {
        shown = true;
        const QTextEdit* area = box->findChild<QTextEdit*>();
        EXPECT_NE(area, nullptr);
        if (area != nullptr) {
            EXPECT_TRUE(area->isVisible()) << "the list must show without a click";
            EXPECT_EQ(area->toPlainText(), details);
            EXPECT_TRUE(area->verticalScrollBar()->isVisible());
        }
        // The main text opens with the number of failed files.
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("300 件"))) << box->text().toStdString();
        EXPECT_LE(box->frameGeometry().height(), box->screen()->availableGeometry().height());
        box->accept();
    });
    MessageService::ShowMessageBox(QMessageBox::Critical, StartupMessageText(std::nullopt, false, errors), details);

    // This fails if the box never opened.
    EXPECT_TRUE(shown);
}

TEST(MessageServiceText, shouldCaptionMessagesWithTheExecutablesName)
{
    // The test program runs as ui_tests, so that is the expected caption.
    EXPECT_EQ(MessageService::Caption(), QStringLiteral("ui_tests"));
}

}  // namespace
