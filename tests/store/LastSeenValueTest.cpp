// The value that keeps what the last read of a record's file saw: written and read back for its own
// path only, and anything not exactly in its form read as nothing stored.

#include "store/LastSeenValue.h"

#include "platform/FileSystemPath.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QString>

#include <optional>
#include <string>

namespace {

// The check of a path as an independent MD5 (Qt's) gives it.
std::string CheckOf(const QByteArray& pathBytes)
{
    // Sixteen lower-case hex digits, the first eight bytes of the digest, as the written value
    // must end.
    return QCryptographicHash::hash(pathBytes, QCryptographicHash::Md5).toHex().left(16).toStdString();
}

// Writes into a buffer of exactly the declared capacity and keeps only the bytes up to the
// returned end pointer, so the string has no terminator.
std::string Written(const SeenChecksum& seen, const QByteArray& pathBytes)
{
    char value[kLastSeenValueCapacity];
    const char* const end = WriteLastSeenValue(seen, pathBytes, value);
    return {value, static_cast<std::size_t>(end - value)};
}

const SeenChecksum kSeen{
    {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0, 0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72},
    3,
    CTime(1600000000),
    CTime(1700000123),
    123456789};
const QByteArray kPath = "/srv/data/a.txt";

TEST(LastSeenValue, shouldWriteTheFieldsAndThePathsCheck)
{
    // The members come out in the order first, second, third, fifth, fourth, each followed by one
    // blank, with the path's check last.
    EXPECT_EQ(Written(kSeen, kPath),
              "900150983cd24fb0d6963f7d28e17f72 3 1600000000 123456789 1700000123 " + CheckOf(kPath));
}

TEST(LastSeenValue, shouldReadBackWhatItWroteForTheSamePathOnly)
{
    // Edge values that must survive the round trip: UINT64_MAX, a time before the epoch, the
    // largest time and a nine-digit last member.
    const SeenChecksum extremes{
        {0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, UINT64_MAX, CTime(-86400), CTime(INT64_MAX), 999999999};
    const QByteArray notUtf8 = EncodeFileName(DecodeFileName("/data/\x83"
                                                             "e\x83X.txt"));
    for (const SeenChecksum& seen : {kSeen, extremes, SeenChecksum()}) {
        for (const QByteArray& path : {kPath, notUtf8, QByteArray(" quoted \"name\" "), QByteArray()}) {
            const std::string value = Written(seen, path);
            // The capacity must hold even the widest row, with its 20-digit number and negative
            // time.
            EXPECT_LE(value.size(), kLastSeenValueCapacity);
            EXPECT_EQ(ReadLastSeenValue(value, path), seen) << value;
            // The check binds a value to its path: one byte more on the path makes the same text
            // read as nothing.
            EXPECT_FALSE(ReadLastSeenValue(value, path + "x").has_value()) << value;
        }
    }
    // Another path's value, as a section whose FILEPATH another program changed holds it.
    EXPECT_FALSE(ReadLastSeenValue(Written(kSeen, "/srv/data/b.txt"), kPath).has_value());
}

TEST(LastSeenValue, shouldReadAnythingElseAsNothingStored)
{
    const std::string check = CheckOf(kPath);
    const std::string digest = "900150983cd24fb0d6963f7d28e17f72";
    const std::string good = digest + " 3 1600000000 0 1700000000 " + check;
    // Asserted first, so each refusal below comes from its own single change to this text.
    ASSERT_TRUE(ReadLastSeenValue(good, kPath).has_value());
    // Each entry breaks one rule: fields missing or extra, blanks other than single separators,
    // upper-case or short hex, a sign, trailing letters, a number past the 64-bit range, a
    // ten-digit fifth field (999999999 passes above), or an exponent.
    const std::string refused[] = {
        "",
        digest,
        digest + " 3 1600000000 0 1700000000",
        good + " 7",
        good + " ",
        " " + good,
        digest + "  3 1600000000 0 1700000000 " + check,
        "900150983CD24FB0D6963F7D28E17F72 3 1600000000 0 1700000000 " + check,
        digest.substr(1) + " 3 1600000000 0 1700000000 " + check,
        digest + " -3 1600000000 0 1700000000 " + check,
        digest + " +3 1600000000 0 1700000000 " + check,
        digest + " 3x 1600000000 0 1700000000 " + check,
        digest + " 99999999999999999999 1600000000 0 1700000000 " + check,
        digest + " 3 1600000000 1000000000 1700000000 " + check,
        digest + " 3 1600000000 -1 1700000000 " + check,
        digest + " 3 1.6e9 0 1700000000 " + check,
        digest + " 3 1600000000 0 1700000000 " + QString::fromStdString(check).toUpper().toStdString(),
        digest + " 3 1600000000 0 1700000000 " + check.substr(1),
    };
    for (const std::string& value : refused)
        EXPECT_FALSE(ReadLastSeenValue(value, kPath).has_value()) << '"' << value << '"';
}

}  // namespace
