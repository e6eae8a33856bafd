#include "engine/CMD5Checksum.h"

#include "engine/HexText.h"
#include "engine/Md5Rounds.h"

#include <cstring>

namespace {

// RFC 1321, section 3.1: the padding is one 0x80 byte and as many zeros as needed.
constexpr std::uint8_t kPadding[64] = {0x80};

void EncodeLittleEndian(std::uint8_t* out, const std::uint32_t* words, int count)
{
    for (int i = 0; i < count; ++i) {
        out[4 * i + 0] = static_cast<std::uint8_t>(words[i]);
        out[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
        out[4 * i + 2] = static_cast<std::uint8_t>(words[i] >> 16);
        out[4 * i + 3] = static_cast<std::uint8_t>(words[i] >> 24);
    }
}

}  // namespace

void CMD5Checksum::Transform(const std::uint8_t* block)
{
    md5::CompressBlocks(m_state, block, 1);
}

void CMD5Checksum::TransformBlocks(const std::uint8_t* blocks, std::uint32_t count)
{
    md5::CompressBlocks(m_state, blocks, count);
}

void CMD5Checksum::Update(const std::uint8_t* input, std::uint32_t length)
{
    std::uint32_t index = (m_bitCount[0] >> 3) & 0x3F;

    // The bit count is 64 bits wide, kept as two words; it counts modulo 2^64 (RFC 1321, 3.2).
    const std::uint32_t addedBits = length << 3;
    m_bitCount[0] += addedBits;
    if (m_bitCount[0] < addedBits)
        ++m_bitCount[1];
    m_bitCount[1] += length >> 29;

    const std::uint32_t partLength = 64 - index;
    std::uint32_t i = 0;
    if (length >= partLength) {
        // Whole blocks are hashed where they stand, all in one pass; only a piece that completes
        // a waiting block, and the tail, are copied.
        if (index > 0) {
            std::memcpy(&m_buffer[index], input, partLength);
            Transform(m_buffer);
            i = partLength;
        }
        const std::uint32_t wholeBlocks = (length - i) / 64;
        TransformBlocks(input + i, wholeBlocks);
        i += 64 * wholeBlocks;
        index = 0;
    }
    if (length > i)
        std::memcpy(&m_buffer[index], input + i, length - i);
}

std::string CMD5Checksum::Final()
{
    std::uint8_t bits[8];
    EncodeLittleEndian(bits, m_bitCount, 2);

    const std::uint32_t index = (m_bitCount[0] >> 3) & 0x3F;
    const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    Update(kPadding, padLength);
    Update(bits, 8);

    std::uint8_t digest[16];
    EncodeLittleEndian(digest, m_state, 4);

    return md5::RenderHex(digest);
}
