#include "engine/CMD5Checksum.h"

#include "RepeatedLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

// Digests of the message's first N bytes, from GNU md5sum:
//   yes 'Quillet hashes a long message: チェックサム.' | head -c N | md5sum
struct LongDigest {
    std::uint64_t length;
    const char* digest;
};

constexpr std::uint64_t k2To29 = std::uint64_t{1} << 29;

// At 2^29 bytes the bit count reaches 2^32: its low word wraps into the high one.
constexpr LongDigest kAround2To29[] = {
    {k2To29 - 1, "ddb85f8fd1e62bbd134cc2dbc992e1f3"},
    {k2To29, "f7db9a2a574c3ca7b5760640702661fd"},
    {k2To29 + 4099, "63866d119d30b6fb7a807efa72324f35"},
};

// Feeds the message's bytes from `from` up to `to` in pieces of at most `piece` bytes.
void Feed(CMD5Checksum& md5, const RepeatedLine& message, std::uint64_t from, std::uint64_t to, std::uint64_t piece)
{
    while (from < to) {
        const std::uint64_t n = std::min(piece, to - from);
        md5.Update(message.At(from), static_cast<std::uint32_t>(n));
        from += n;
    }
}

// Neither a multiple of the block nor of the line.
constexpr std::uint64_t kMebibytePiece = (1 << 20) + 13;

TEST(MD5LongMessage, shouldCarryTheBitCountPast2To32Bits)
{
    const RepeatedLine message;
    ASSERT_TRUE(message.IsValid()) << message.Error();
    CMD5Checksum md5;
    std::uint64_t at = 0;
    for (const LongDigest& expected : kAround2To29) {
        Feed(md5, message, at, expected.length, kMebibytePiece);
        at = expected.length;
        CMD5Checksum ended = md5;
        EXPECT_EQ(ended.Final(), expected.digest) << expected.length << " bytes";
    }
}

// A single call of 2^29 bytes or more adds length >> 29 to the high word of the bit count itself.
TEST(MD5LongMessage, shouldCountASingleCallOf2To29BytesOrMore)
{
    const RepeatedLine message;
    ASSERT_TRUE(message.IsValid()) << message.Error();
    const LongDigest& expected = kAround2To29[2];
    static_assert(kAround2To29[2].length + kLine.size() <= RepeatedLine::kSpan);
    CMD5Checksum md5;
    md5.Update(message.At(0), static_cast<std::uint32_t>(expected.length));
    EXPECT_EQ(md5.Final(), expected.digest);
}

} // namespace
