#include "platform/FileSystemPath.h"
#include "platform/CFileException.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct NameCase {
    const char* name;
    QByteArray bytes;
    const char16_t* shown;  // what DisplayFileName gives
    bool rawBytes;
};

class FileNameBytes : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameBytes, shouldComeBackByteForByte)
{
    const NameCase& c = GetParam();
    const QString name = DecodeFileName(c.bytes);
    EXPECT_EQ(EncodeFileName(name), c.bytes);
    EXPECT_EQ(HoldsRawBytes(name), c.rawBytes);
    EXPECT_EQ(DisplayFileName(name), QString::fromUtf16(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameBytes,
                         testing::Values(NameCase{"ascii", "/tmp/a.txt", u"/tmp/a.txt", false},
                                         NameCase{"japanese", "/tmp/\xE6\x97\xA5\xE6\x9C\xAC.txt", u"/tmp/日本.txt",
                                                  false},
                                         NameCase{"astral", "\xF0\x9F\x98\x80", u"😀", false},
                                         NameCase{"invalid", "\xFF\xFE.bin", u"\\xFF\\xFE.bin", true},
                                         NameCase{"shiftJis", "\x93\xFA\x96\x7B.txt", u"\\x93\\xFA\\x96{.txt", true},
                                         NameCase{"latin1", "caf\xE9", u"caf\\xE9", true},
                                         NameCase{"overlong", "\xC0\xAF", u"\\xC0\\xAF", true},
                                         NameCase{"surrogate", "\xED\xA0\x80", u"\\xED\\xA0\\x80", true},
                                         NameCase{"aboveMax", "\xF4\x90\x80\x80", u"\\xF4\\x90\\x80\\x80", true},
                                         NameCase{"cutShort", "ab\xE6\x97", u"ab\\xE6\\x97", true},
                                         NameCase{"escapeLookalike", "\xED\xB3\xBF", u"\\xED\\xB3\\xBF", true}),
                         RowName());

struct DisplayedBytesCase {
    const char* label;
    QByteArray bytes;
    QList<qsizetype> starts;
};

TEST(FileSystemPath, shouldTellWhereTheDisplayedNameShowsABytesEscape)
{
    const DisplayedBytesCase cases[] = {
        {"none", "/tmp/a.txt", {}},
        {"shiftJis", "/\x93\xFA\x96\x7B.txt", {1, 5, 9}},
        {"afterJapanese", "\xE6\x97\xA5\xFF", {1}},
        {"afterAstral", "\xF0\x9F\x98\x80\xFF", {2}},
        {"lookalikeTyped", "a\\xFF\xFE", {5}},
    };
    for (const DisplayedBytesCase& c : cases) {
        const QString name = DecodeFileName(c.bytes);
        const QList<qsizetype> starts = DisplayedBytes(name);
        EXPECT_EQ(starts, c.starts) << c.label;
        const QString shown = DisplayFileName(name);
        for (const qsizetype start : starts)
            EXPECT_TRUE(shown.sliced(start, kDisplayedByteLength).startsWith(QStringLiteral("\\x"))) << c.label;
    }
}

TEST(FileSystemPath, shouldGiveUtf8ForTextTheDecoderMade)
{
    EXPECT_EQ(EncodeFileName(u"日本"), QByteArray("\xE6\x97\xA5\xE6\x9C\xAC"));
    // A lone surrogate that stands for no byte cannot name a file's bytes; it becomes U+FFFD.
    EXPECT_EQ(EncodeFileName(QString(QChar(0xD800))), QByteArray("\xEF\xBF\xBD"));
}

TEST(FileSystemPath, shouldRefuseWhatCannotNameAFile)
{
    for (const QString& path : {QString(PATH_MAX, u'a'), QStringLiteral("a") + QChar(0) + u'b'}) {
        try {
            static_cast<void>(EncodeFileSystemPath(path));
            ADD_FAILURE() << "accepted a path of " << path.size() << " units";
        } catch (const CFileException& error) {
            EXPECT_EQ(error.m_cause, CFileException::badPath);
            EXPECT_EQ(error.m_lOsError, -1);
        }
    }
    EXPECT_EQ(EncodeFileSystemPath(DecodeFileName("/tmp/\xFF")), QByteArray("/tmp/\xFF"));
}

}  // namespace
