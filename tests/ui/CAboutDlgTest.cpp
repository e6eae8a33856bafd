/*
 * Tests the about dialog: the version line built from a version table file, control placement from
 * dialog-unit rectangles, and that every label shows its text whole. It also checks that clicking
 * the home-page link opens the page while the dialog stays up. SetUp resets the version text
 * source and swaps the home-page opener for a recorder, and TearDown restores both, so no test
 * sees another's table or opens a browser.
 */
#include "ui/CAboutDlg.h"

#include "tests/support/TestFiles.h"
#include "tests/ui/MainWindowStandIn.h"
#include "tests/ui/VersionTable.h"
#include "tests/ui/WhenOpen.h"
#include "ui/DialogUnits.h"
#include "ui/HomePage.h"
#include "ui/VersionText.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace {

class CAboutDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetVersionTextForTesting();
        // Every URL the dialog asks to open is appended to m_opened instead.
        HomePage::SetOpenerForTesting([this](const QUrl& url) { m_opened.push_back(url); });
    }

    void TearDown() override
    {
        HomePage::SetOpenerForTesting({});
        ResetVersionTextForTesting();
    }

    // Each test gets a fresh temporary folder for its version tables.
    QTemporaryDir m_dir;
    std::vector<QUrl> m_opened;
};

TEST_F(CAboutDlgTest, shouldShowTheVersionWithDotsAsHyphensAndSemicolonsAsDots)
{
    // The cases show that a dot becomes a hyphen and a semicolon becomes a dot, so "1.0;2.3" gives
    // "1-0.2-3", while placeholders and markup pass through as plain text. A table with no value
    // keeps the prefix with a trailing space, and no table at all leaves the name followed by two
    // spaces.
    const struct {
        const char* name;
        // nullopt means no table file is written, so the dialog is pointed at a path that does not
        // exist.
        std::optional<QByteArray> table;
        const char* line;
    } cases[] = {
        {"release", VersionTable(QStringLiteral("1.0.1.100")), "Quillet Ver-:1-0-1-100 "},
        {"semicolons", VersionTable(QStringLiteral("1.0;2.3")), "Quillet Ver-:1-0.2-3 "},
        {"only semicolons", VersionTable(QStringLiteral("1;2;3")), "Quillet Ver-:1.2.3 "},
        {"mixed at the edges", VersionTable(QStringLiteral(".;.")), "Quillet Ver-:-.- "},
        {"placeholders kept", VersionTable(QStringLiteral("%1 %2")), "Quillet Ver-:%1 %2 "},
        {"markup shown as text", VersionTable(QStringLiteral("<b>1</b>")), "Quillet Ver-:<b>1</b> "},
        {"no value", VersionTable(std::nullopt), "Quillet Ver-: "},
        {"no table", std::nullopt, "Quillet  "},
    };
    for (const auto& c : cases) {
        // A case without a table points at missing.json, which is never written, so the dialog
        // meets a missing file rather than an empty one.
        const QString path = m_dir.filePath(QString::fromLatin1(c.table ? "table.json" : "missing.json"));
        if (c.table)
            WriteFile(path, *c.table);
        // The version source is reset to this case's path before a new dialog is built, so each
        // dialog reads its own case's file.
        ResetVersionTextForTesting(path);
        CAboutDlg about;
        const auto* label = about.findChild<QLabel*>(QStringLiteral("versionLabel"));
        ASSERT_NE(label, nullptr);
        // Compared as std::string so that a failure prints both texts readably.
        EXPECT_EQ(label->text().toStdString(), c.line) << c.name;
    }
}

TEST_F(CAboutDlgTest, shouldPlaceTheControlsAtTheTemplateRectanglesInDialogUnits)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("バージョン情報 Quillet"));
    EXPECT_EQ(about.font().pointSize(), 9);
    // Dialog units come from the template font at 9 points, the same size checked on the dialog's
    // font; the dialog must measure 210 by 63 of those units in pixels.
    const DialogUnits units(DialogUnits::TemplateFont(QStringLiteral("MS UI Gothic"), 9));
    EXPECT_EQ(about.size(), QSize(units.ToPixelsX(210), units.ToPixelsY(63)));

    // Each rectangle is x, y, width and height in dialog units, converted to pixels by the same
    // DialogUnits object as the dialog size.
    const struct {
        const char* name;
        QRect dialogUnits;
    } controls[] = {
        {"iconLabel", {14, 14, 20, 20}}, {"versionLabel", {42, 14, 156, 8}}, {"noticeLabel", {42, 26, 114, 8}},
        {"okButton", {150, 42, 50, 14}}, {"homePageLink", {42, 42, 78, 12}},
    };
    for (const auto& c : controls) {
        const auto* widget = about.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        const QRect& du = c.dialogUnits;
        const QRect expected = units.ToPixels(du.x(), du.y(), du.width(), du.height());
        // Only the link may grow to the right to fit its text. Its top-left corner and height stay
        // fixed, and its right edge must stay left of x = 150 units, where the OK button starts.
        if (std::string_view(c.name) == "homePageLink") {
            // The link may be wider than its template rectangle when the font needs it, never
            // narrower, and never as far as the OK button.
            EXPECT_EQ(widget->geometry().topLeft(), expected.topLeft());
            EXPECT_EQ(widget->height(), expected.height());
            EXPECT_GE(widget->width(), expected.width());
            EXPECT_LT(widget->geometry().right(), units.ToPixelsX(150));
        } else {
            EXPECT_EQ(widget->geometry(), expected) << c.name;
        }
    }
}

TEST_F(CAboutDlgTest, shouldShowEveryTextWhole)
{
    CAboutDlg about;
    for (const char* name : {"versionLabel", "noticeLabel", "homePageLink"}) {
        const auto* label = about.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->text().isEmpty()) << name;
        // sizeHint is the size the label needs for its whole text; a label narrower than that
        // would cut the text, and one lower than a line of its font would clip it.
        const QSize needed = label->sizeHint();
        EXPECT_LE(needed.width(), label->width()) << name;
        EXPECT_LE(label->fontMetrics().height(), label->height()) << name;
    }
    const auto* icon = about.findChild<QLabel*>(QStringLiteral("iconLabel"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    // The pixmap is measured in device-independent pixels so that a high-density screen does not
    // make it seem larger than the label.
    EXPECT_LE(icon->pixmap().deviceIndependentSize().width(), icon->width());
    EXPECT_LE(icon->pixmap().deviceIndependentSize().height(), icon->height());
}

TEST_F(CAboutDlgTest, shouldOpenTheHomePageFromTheLinkAndStayOpen)
{
    // A shown parent window, so the dialog opens over a main window as it does in the program.
    MainWindowStandIn window;
    window.show();
    CAboutDlg about(&window);

    bool openAfterClick = false;
    WhenOpen<CAboutDlg>([&](CAboutDlg* box) {
        auto* link = box->findChild<QLabel*>(QStringLiteral("homePageLink"));
        // Clicks on the text itself, one average character in from the left and halfway down,
        // since the label may be wider than its text.
        const QPoint onText(link->fontMetrics().averageCharWidth(), link->height() / 2);
        QTest::mouseClick(link, Qt::LeftButton, {}, onText);
        QApplication::processEvents();
        // Read after events are processed, so a click that closed the dialog would show up here;
        // the dialog is then rejected to end exec.
        openAfterClick = box->isVisible();
        box->reject();
    });
    about.exec();

    EXPECT_TRUE(openAfterClick);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], HomePage::Url());
    // Rejected confirms the dialog ended only through the reject above, not through the link.
    EXPECT_EQ(about.result(), QDialog::Rejected);
}

}  // namespace
