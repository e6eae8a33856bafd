#pragma once

#include <cstdint>
#include <string>

// The MD5 message digest of RFC 1321, fed in pieces of any size, rendered as 32 lower-case
// hexadecimal digits. One object serves one message: construct, Update any number of times,
// Final once. Reading files into it is engine/FileDigest.h's job.
class CMD5Checksum {
public:
    CMD5Checksum() = default;

    void Update(const std::uint8_t* input, std::uint32_t length);
    [[nodiscard]] std::string Final();

private:
    void Transform(const std::uint8_t* block);
    // Transform over count consecutive blocks, as one pass.
    void TransformBlocks(const std::uint8_t* blocks, std::uint32_t count);

    std::uint8_t m_buffer[64] = {};
    std::uint32_t m_bitCount[2] = {0, 0};
    // RFC 1321, section 3.3: the initial chaining words A, B, C, D.
    std::uint32_t m_state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
};
