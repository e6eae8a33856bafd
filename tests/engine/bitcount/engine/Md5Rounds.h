#pragma once

// Stands in for the digest's compression function in md5_bit_count_tests only, which compile the
// digest's own source against it: it hashes nothing and keeps the last block it is given, so that
// more than 4 GiB go through the real Update and Final in moments and the test can read the
// padding and the bit count that Final wrote.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace md5 {

struct CompressedBlocks {
    std::uint64_t count = 0;
    std::uint8_t last[64] = {};
};

inline CompressedBlocks g_compressed;

inline void CompressBlocks(std::uint32_t* /*state*/, const std::uint8_t* blocks, std::size_t count)
{
    if (count == 0)
        return;
    g_compressed.count += count;
    std::memcpy(g_compressed.last, blocks + 64 * (count - 1), 64);
}

}  // namespace md5
