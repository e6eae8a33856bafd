#pragma once

// The 64 steps of RFC 1321's compression function (section 3.4) as tables, for the kernels that
// run one step on many lanes at once: step i adds constant kStepConstant[i] and message word
// kStepWord[i], and rotates by kStepShift[i]. The scalar digest writes the same steps out by hand.

#include <array>
#include <cstdint>

namespace md5 {

// RFC 1321, section 3.4: T[i] = the integer part of 4294967296 * abs(sin(i)), i = 1..64.
inline constexpr std::array<std::uint32_t, 64> kStepConstant = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Each round of 16 steps repeats four shift amounts.
inline constexpr std::array<int, 64> kStepShift = [] {
    constexpr int kRoundShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    std::array<int, 64> shifts{};
    for (int i = 0; i < 64; ++i)
        shifts[i] = kRoundShifts[i / 16][i % 4];
    return shifts;
}();

// The message word of each step: in order in round 1, then 1 + 5i, 5 + 3i and 7i (mod 16).
inline constexpr std::array<int, 64> kStepWord = [] {
    constexpr int kStart[4] = {0, 1, 5, 0};
    constexpr int kStride[4] = {1, 5, 3, 7};
    std::array<int, 64> words{};
    for (int i = 0; i < 64; ++i)
        words[i] = (kStart[i / 16] + kStride[i / 16] * (i % 16)) % 16;
    return words;
}();

// The chaining words a, b, c, d take turns: in step i the word updated is word (4 - i) mod 4 of the
// state, and b, c and d are the ones after it.
template <int Step, int Role>
inline constexpr int kStateWord = (4 - Step % 4 + Role) % 4;

}  // namespace md5
