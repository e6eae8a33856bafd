#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// Bytes from a xorshift generator: messages that no digest can take a short cut through.
inline std::vector<std::uint8_t> PseudoRandomBytes(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t x = seed | 1U;
    for (auto& byte : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<std::uint8_t>(x);
    }
    return bytes;
}

}  // namespace bench
