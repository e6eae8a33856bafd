/*
 * Checks the two clipboard helpers. FormatCopyLineText turns a path and a checksum into a FILE:
 * line and an MD5: line, each ended by CR LF. CopyToClipboard puts text on the application
 * clipboard and refuses an empty text.
 */
#include "ui/Clipboard.h"
#include "tests/support/NamedRows.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

struct CopyLineCase {
    const char* name;
    QString path;
    QString checksum;
    QByteArray expected;
};

class FormatCopyLineTextTest : public ::testing::TestWithParam<CopyLineCase> {};

// The comparison is on UTF-8 bytes, so a non-ASCII path is checked as it is encoded.
TEST_P(FormatCopyLineTextTest, shouldGiveTwoCrLfLines)
{
    const CopyLineCase& c = GetParam();
    EXPECT_EQ(FormatCopyLineText(c.path, c.checksum).toUtf8(), c.expected);
}

// The percent case shows that %1 and %2 in a path pass through literally instead of being taken as
// argument placeholders. The last case shows that an empty checksum still yields an MD5: line.
INSTANTIATE_TEST_SUITE_P(Rows, FormatCopyLineTextTest,
                         ::testing::Values(CopyLineCase{"windowsStylePath", QStringLiteral("C:\\a.txt"),
                                                        QStringLiteral("900150983cd24fb0d6963f7d28e17f72"),
                                                        "FILE:C:\\a.txt\r\nMD5:900150983cd24fb0d6963f7d28e17f72\r\n"},
                                           CopyLineCase{
                                               "percentSigns", QStringLiteral("/tmp/100%1 %2.txt"),
                                               QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"),
                                               "FILE:/tmp/100%1 %2.txt\r\nMD5:d41d8cd98f00b204e9800998ecf8427e\r\n"},
                                           CopyLineCase{"japaneseName", QStringLiteral("/home/u/資料.txt"), QString(),
                                                        "FILE:/home/u/\xE8\xB3\x87\xE6\x96\x99.txt\r\nMD5:\r\n"}),
                         RowName());

TEST(CopyToClipboard, shouldPlaceTheTextOnTheClipboard)
{
    const QString text = QStringLiteral("FILE:/a\r\nMD5:0\r\n");

    ASSERT_TRUE(CopyToClipboard(text));

    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

TEST(CopyToClipboard, shouldFailForAnEmptyTextAndKeepTheClipboard)
{
    // Setting a prior value proves that the failed call leaves the clipboard as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    EXPECT_FALSE(CopyToClipboard(QString()));

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

}  // namespace
