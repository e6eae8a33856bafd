#include "engine/CMD5Checksum.h"
#include "engine/HexText.h"

#include "ReferenceMd5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string DigestInPieces(const std::string& message, std::size_t piece)
{
    CMD5Checksum md5;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
    if (piece == 0) {
        md5.Update(bytes, static_cast<std::uint32_t>(message.size()));
    } else {
        for (std::size_t at = 0; at < message.size(); at += piece) {
            const std::size_t n = std::min(piece, message.size() - at);
            md5.Update(bytes + at, static_cast<std::uint32_t>(n));
        }
    }
    return md5.Final();
}

struct Vector {
    const char* message;
    const char* digest;
};

// RFC 1321, appendix A.5.
constexpr Vector kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// 0 means the whole message in one call.
constexpr std::size_t kPieceSizes[] = {0, 1, 7, 63, 64, 65, 1024};

TEST(MD5Digest, shouldMatchTheRfc1321SuiteWhateverThePieceSize)
{
    for (const auto& v : kRfc1321Suite) {
        for (const std::size_t piece : kPieceSizes) {
            EXPECT_EQ(DigestInPieces(v.message, piece), v.digest)
                << "message \"" << v.message << "\" in pieces of " << piece;
        }
    }
}

TEST(MD5Digest, shouldGiveTheEmptyDigestForNoUpdateAndForEmptyUpdates)
{
    CMD5Checksum none;
    EXPECT_EQ(none.Final(), "d41d8cd98f00b204e9800998ecf8427e");

    CMD5Checksum empties;
    const std::uint8_t byte = 'a';
    empties.Update(&byte, 0);
    empties.Update(nullptr, 0);
    empties.Update(&byte, 1);
    empties.Update(&byte, 0);
    EXPECT_EQ(empties.Final(), "0cc175b9c0f1b6a831c399e269772661");
}

// Lengths on both sides of the point where the padding spills into a second block.
TEST(MD5Digest, shouldPadCorrectlyAtTheBlockBoundaries)
{
    const struct {
        std::size_t length;
        const char* digest; // MD5 of that many 'a' bytes
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
    };
    for (const auto& c : cases) {
        const std::string message(c.length, 'a');
        for (const std::size_t piece : kPieceSizes)
            EXPECT_EQ(DigestInPieces(message, piece), c.digest) << c.length << " bytes, pieces of " << piece;
    }
}

TEST(MD5Digest, shouldMatchAnIndependentDigestOnEveryLengthUpToThreeBlocks)
{
    std::string message;
    for (int length = 0; length <= 192; ++length) {
        const std::string expected = ReferenceMd5(message.data(), message.size());
        EXPECT_EQ(DigestInPieces(message, 0), expected) << length;
        EXPECT_EQ(DigestInPieces(message, 7), expected) << length;
        message.push_back(static_cast<char>(length * 37 + 11));
    }
}

TEST(MD5Digest, shouldRenderEveryByteAsTwoLowerCaseDigits)
{
    const std::uint8_t digest[16] = {0x00, 0x05, 0x0a, 0x10, 0xff, 0x01, 0x9f, 0xa0,
                                     0x0f, 0xf0, 0x7e, 0x80, 0xc3, 0x3c, 0x55, 0xaa};
    EXPECT_EQ(md5::RenderHex(digest), "00050a10ff019fa00ff07e80c33c55aa");
}

// Past 2^29 bytes the low word of the bit count wraps; a single call of that size also carries
// length >> 29 into the high word.
TEST(MD5Digest, shouldCountBitsPastTheLowWordWrap)
{
    const std::size_t size = (std::size_t{1} << 29) + 4099;
    std::vector<std::uint8_t> message(size);
    std::uint32_t x = 2463534242u;
    for (auto& b : message) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    const std::string expected = ReferenceMd5(message.data(), message.size());

    CMD5Checksum oneCall;
    oneCall.Update(message.data(), static_cast<std::uint32_t>(size));
    EXPECT_EQ(oneCall.Final(), expected);

    CMD5Checksum pieces;
    const std::size_t piece = 1 << 20;
    for (std::size_t at = 0; at < size; at += piece)
        pieces.Update(message.data() + at, static_cast<std::uint32_t>(std::min(piece, size - at)));
    EXPECT_EQ(pieces.Final(), expected);
}

} // namespace
