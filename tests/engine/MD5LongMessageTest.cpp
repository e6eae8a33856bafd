#include "engine/CMD5Checksum.h"
#include "engine/Md5LaneKernel.h"
#include "engine/MultiMd5.h"

#include "RepeatedLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// Short messages for the lanes beside a long one: slices of a table of bytes, each with its
// scalar digest.
class ShortMessages {
public:
    ShortMessages() : m_bytes(8192)
    {
        std::uint32_t x = 2463534242u;
        for (std::uint8_t& byte : m_bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            byte = static_cast<std::uint8_t>(x);
        }
    }

    // Message n: up to 4,000 bytes from a place of its own.
    [[nodiscard]] const std::uint8_t* Data(std::size_t n) const { return m_bytes.data() + n * 389 % 4096; }
    [[nodiscard]] static std::size_t Length(std::size_t n) { return n * 7919 % 4001; }
    [[nodiscard]] std::string Digest(std::size_t n) const
    {
        CMD5Checksum md5;
        md5.Update(Data(n), static_cast<std::uint32_t>(Length(n)));
        return md5.Final();
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// One lane carries a message past 2^29 bytes while the other lanes start and finish short messages
// around that point, with every kernel of more than one lane: the long message's count and padding
// stay its own.
TEST(MD5LongMessage, shouldCarryTheLengthPast2To29BytesInOneLaneWhileTheOthersTurnOver)
{
    const RepeatedLine message;
    ASSERT_TRUE(message.IsValid()) << message.Error();
    const ShortMessages shorts;
    const LongDigest& expected = kAround2To29[2];
    // The other lanes take messages from a little before the long one passes 2^29 bytes to its end.
    constexpr std::uint64_t kCompanyFrom = k2To29 - (4 << 20);
    for (const md5::LaneKernel& kernel : md5::SupportedLaneKernels()) {
        if (kernel.width == 1)
            continue;
        MultiMd5 md5(kernel);
        std::vector<std::size_t> messageOfLane(md5.Width());
        std::size_t started = 0;
        std::size_t checked = 0;
        std::uint64_t at = 0;
        std::string longDigest;
        md5.Begin(0);
        for (;;) {
            if (md5.StateOf(0) == MultiMd5::Lane::Hungry) {
                const std::uint64_t n = std::min(kMebibytePiece, expected.length - at);
                md5.Feed(0, message.At(at), n);
                at += n;
                if (at == expected.length)
                    md5.End(0);
            } else if (md5.StateOf(0) == MultiMd5::Lane::Done) {
                longDigest = md5.TakeDigest(0);
            }
            const bool company = at >= kCompanyFrom && longDigest.empty();
            bool busy = md5.StateOf(0) != MultiMd5::Lane::Free;
            for (std::size_t lane = 1; lane < md5.Width(); ++lane) {
                if (md5.StateOf(lane) == MultiMd5::Lane::Done) {
                    EXPECT_EQ(md5.TakeDigest(lane), shorts.Digest(messageOfLane[lane]))
                        << kernel.name << ", message " << messageOfLane[lane] << " in lane " << lane;
                    ++checked;
                }
                if (md5.StateOf(lane) == MultiMd5::Lane::Free && company) {
                    messageOfLane[lane] = started++;
                    md5.Begin(lane);
                    md5.Feed(lane, shorts.Data(messageOfLane[lane]), ShortMessages::Length(messageOfLane[lane]));
                    md5.End(lane);
                }
                busy = busy || md5.StateOf(lane) != MultiMd5::Lane::Free;
            }
            if (!busy)
                break;
            md5.Run();
        }
        EXPECT_EQ(longDigest, expected.digest) << kernel.name;
        EXPECT_EQ(checked, started) << kernel.name;
        // Some thousands of them, with the long message before, at and after 2^29 bytes.
        EXPECT_GT(checked, 1000u) << kernel.name;
    }
}

}  // namespace
