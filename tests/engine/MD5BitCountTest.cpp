// Built against the stand-in compression of bitcount/engine/Md5Rounds.h: the real Update and Final
// count the bytes and pad the message, nothing is hashed.

#include "engine/CMD5Checksum.h"
#include "engine/Md5Rounds.h"

#include "RepeatedLine.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr std::uint64_t k2To32 = std::uint64_t{1} << 32;

// The last block Final compresses for a message of `length` bytes of the repeated line: the tail
// of the message, the 0x80 byte, zeros, and the bit count in 8 little-endian bytes. When the tail
// leaves no room for the count, the 0x80 byte ends the block before, and this one holds zeros and
// the count.
std::array<std::uint8_t, 64> ExpectedLastBlock(std::uint64_t length)
{
    std::array<std::uint8_t, 64> block{};
    const std::uint64_t tail = length % 64;
    if (tail < 56) {
        for (std::uint64_t i = 0; i < tail; ++i)
            block[i] = static_cast<std::uint8_t>(kLine[(length - tail + i) % kLine.size()]);
        block[tail] = 0x80;
    }
    const std::uint64_t bits = length * 8;
    for (int i = 0; i < 8; ++i)
        block[56 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return block;
}

struct BitCountCase {
    const char* name;
    std::uint64_t length;
    std::uint64_t piece;
};

class MD5BitCountTest : public testing::TestWithParam<BitCountCase> {};

TEST_P(MD5BitCountTest, shouldPadAndCount)
{
    const RepeatedLine message;
    ASSERT_TRUE(message.IsValid()) << message.Error();
    const BitCountCase& c = GetParam();
    md5::g_compressed = {};
    CMD5Checksum md5;
    for (std::uint64_t at = 0; at < c.length;) {
        const std::uint64_t n = std::min(c.piece, c.length - at);
        md5.Update(message.At(at), static_cast<std::uint32_t>(n));
        at += n;
    }
    static_cast<void>(md5.Final());

    // The message, the 0x80 byte and the 8 count bytes, in whole blocks.
    EXPECT_EQ(md5::g_compressed.count, (c.length + 9 + 63) / 64);
    const std::array<std::uint8_t, 64> expected = ExpectedLastBlock(c.length);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), md5::g_compressed.last));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(md5::g_compressed.last[i], expected[i]) << "byte " << i;
}

// Neither a multiple of the block nor of the line.
constexpr std::uint64_t kMebibytePiece = (1 << 20) + 13;
// Large enough for a single call to carry into the high word of the bit count by itself.
constexpr std::uint64_t kHalfGibibytePiece = (std::uint64_t{1} << 29) + 12345;
static_assert(kHalfGibibytePiece + kLine.size() <= RepeatedLine::kSpan);

INSTANTIATE_TEST_SUITE_P(
    Rows, MD5BitCountTest,
    testing::Values(BitCountCase{"empty", 0, kMebibytePiece}, BitCountCase{"onePadBlock", 55, kMebibytePiece},
                    BitCountCase{"twoPadBlocks", 56, kMebibytePiece},
                    BitCountCase{"past2To29", (std::uint64_t{1} << 29) + 4099, kHalfGibibytePiece},
                    BitCountCase{"justBelow2To32", k2To32 - 1, kMebibytePiece},
                    BitCountCase{"at2To32", k2To32, kMebibytePiece},
                    BitCountCase{"past2To32", k2To32 + 4099, kMebibytePiece},
                    BitCountCase{"past2To32InLargeCalls", k2To32 + 4099, kHalfGibibytePiece},
                    BitCountCase{"past2To32TwoPadBlocks", k2To32 + 60, kHalfGibibytePiece},
                    BitCountCase{"past2To35InLargeCalls", (std::uint64_t{1} << 35) + 21, kHalfGibibytePiece}),
    RowName());

}  // namespace
