/*
 * Checks the mapping between file-name bytes and QString text. DecodeFileName decodes valid UTF-8
 * and turns each byte outside it into one unit that RawByteOf maps back, so EncodeFileName returns
 * the exact bytes; HoldsRawBytes tells whether any such unit is present. Text made elsewhere
 * encodes as UTF-8, and EncodeFileSystemPath refuses with badPath what cannot name a file.
 */
#include "platform/FileSystemPath.h"
#include "platform/CFileException.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

struct NameCase {
    const char* name;
    QByteArray bytes;
    bool rawBytes;
};

class FileNameBytes : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameBytes, shouldComeBackByteForByte)
{
    const NameCase& c = GetParam();
    const QString name = DecodeFileName(c.bytes);
    EXPECT_EQ(EncodeFileName(name), c.bytes);
    EXPECT_EQ(HoldsRawBytes(name), c.rawBytes);
    // The any_of walk ties HoldsRawBytes to RawByteOf: a name holds raw bytes exactly when some
    // unit maps back to a byte.
    EXPECT_EQ(std::any_of(name.begin(), name.end(), [](QChar unit) { return RawByteOf(unit).has_value(); }),
              c.rawBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameBytes,
    testing::Values(NameCase{"ascii", "/tmp/a.txt", false},
                    NameCase{"japanese", "/tmp/\xE6\x97\xA5\xE6\x9C\xAC.txt", false},
                    NameCase{"astral", "\xF0\x9F\x98\x80", false}, NameCase{"invalid", "\xFF\xFE.bin", true},
                    NameCase{"shiftJis", "\x93\xFA\x96\x7B.txt", true}, NameCase{"latin1", "caf\xE9", true},
                    NameCase{"overlong", "\xC0\xAF", true}, NameCase{"surrogate", "\xED\xA0\x80", true},
                    NameCase{"aboveMax", "\xF4\x90\x80\x80", true}, NameCase{"cutShort", "ab\xE6\x97", true},
                    NameCase{"escapeLookalike", "\xED\xB3\xBF", true}),
    RowName());

TEST(FileSystemPath, shouldTellTheByteThatAUnitStandsFor)
{
    // Six bytes give four units: the two that are not valid UTF-8 each become one unit, and the
    // three between them decode to one character.
    const QString name = DecodeFileName("a\xFF\xE6\x97\xA5\x80");
    ASSERT_EQ(name.size(), 4);
    EXPECT_FALSE(RawByteOf(name[0]).has_value());
    EXPECT_EQ(RawByteOf(name[1]), std::optional<unsigned char>(0xFF));
    EXPECT_FALSE(RawByteOf(name[2]).has_value());
    EXPECT_EQ(RawByteOf(name[3]), std::optional<unsigned char>(0x80));
    // A lone surrogate from elsewhere below the range of bytes stands for none.
    EXPECT_FALSE(RawByteOf(QChar(0xDC7F)).has_value());
}

TEST(FileSystemPath, shouldGiveUtf8ForTextTheDecoderMade)
{
    EXPECT_EQ(EncodeFileName(u"日本"), QByteArray("\xE6\x97\xA5\xE6\x9C\xAC"));
    // A lone surrogate that stands for no byte cannot name a file's bytes; it becomes U+FFFD.
    EXPECT_EQ(EncodeFileName(QString(QChar(0xD800))), QByteArray("\xEF\xBF\xBD"));
}

TEST(FileSystemPath, shouldRefuseWhatCannotNameAFile)
{
    // A path of PATH_MAX bytes leaves no room for the terminating NUL, and an embedded NUL would
    // end the path early.
    for (const QString& path : {QString(PATH_MAX, u'a'), QStringLiteral("a") + QChar(0) + u'b'}) {
        try {
            static_cast<void>(EncodeFileSystemPath(path));
            ADD_FAILURE() << "accepted a path of " << path.size() << " units";
        } catch (const CFileException& error) {
            EXPECT_EQ(error.m_cause, CFileException::badPath);
            EXPECT_EQ(error.m_lOsError, -1);
        }
    }
    // A raw byte passes through the path encoding unchanged.
    EXPECT_EQ(EncodeFileSystemPath(DecodeFileName("/tmp/\xFF")), QByteArray("/tmp/\xFF"));
}

}  // namespace
