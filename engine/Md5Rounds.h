#pragma once

// The MD5 compression function of RFC 1321, section 3.4, with all 64 steps written out so that
// every shift and additive constant is a compile-time constant.
//
// MD5 is one long chain of dependent additions, so its speed is the length of that chain per
// step. Each step adds the message word and the constant into `a` first, while the previous step
// is still running, and an empty asm statement keeps the compiler from folding that sum back
// behind the round function. The round functions are written in the forms with the shortest
// dependency on `b`, the value the previous step has just produced.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace md5 {
// Internal linkage: these helpers serve the digest (CMD5Checksum.cpp) and the one-lane kernel of the
// multi-message digest (Md5LaneKernel.cpp), so the engine library exports none of them and the
// compiler, which sees every call, is free to inline them all.
namespace {

// RFC 1321, section 3.4: the block as 16 little-endian words, whatever the host's byte order.
inline void DecodeBlock(const std::uint8_t* block, std::uint32_t* x)
{
    std::memcpy(x, block, 64);
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < 16; ++i)
            x[i] = __builtin_bswap32(x[i]);
    }
}

inline void KeepOffCriticalPath(std::uint32_t& value)
{
#if defined(__GNUC__) || defined(__clang__)
    asm("" : "+r"(value));
#else
    (void)value;
#endif
}

template <int S, std::uint32_t T>
inline void StepF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x)
{
    a += x + T;
    KeepOffCriticalPath(a);
    a += d ^ (b & (c ^ d));
    a = std::rotl(a, S) + b;
}

// G(b, c, d) = (b & d) | (c & ~d); the two terms never share a bit, so they can be added one by
// one, and the term without `b` is ready early.
template <int S, std::uint32_t T>
inline void StepG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x)
{
    a += x + T;
    KeepOffCriticalPath(a);
    a += c & ~d;
    // Copy d, not b: the register copy then happens before b is ready instead of after it.
    std::uint32_t bd = d;
    KeepOffCriticalPath(bd);
    bd &= b;
    a += bd;
    a = std::rotl(a, S) + b;
}

template <int S, std::uint32_t T>
inline void StepH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x)
{
    a += x + T;
    KeepOffCriticalPath(a);
    a += b ^ c ^ d;
    a = std::rotl(a, S) + b;
}

template <int S, std::uint32_t T>
inline void StepI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x)
{
    a += x + T;
    KeepOffCriticalPath(a);
    a += c ^ (b | ~d);
    a = std::rotl(a, S) + b;
}

// Folds whole 64-byte blocks into the chaining state. The chaining words stay in registers from
// one block to the next: a round trip through memory between blocks would put a store and a load
// on the one chain that decides the speed.
inline void CompressBlocks(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count)
{
    std::uint32_t a = state[0];
    std::uint32_t b = state[1];
    std::uint32_t c = state[2];
    std::uint32_t d = state[3];

    for (; count > 0; --count, blocks += 64) {
        std::uint32_t x[16];
        DecodeBlock(blocks, x);
        const std::uint32_t aa = a;
        const std::uint32_t bb = b;
        const std::uint32_t cc = c;
        const std::uint32_t dd = d;

        // Round 1
        StepF<7, 0xd76aa478>(a, b, c, d, x[0]);
        StepF<12, 0xe8c7b756>(d, a, b, c, x[1]);
        StepF<17, 0x242070db>(c, d, a, b, x[2]);
        StepF<22, 0xc1bdceee>(b, c, d, a, x[3]);
        StepF<7, 0xf57c0faf>(a, b, c, d, x[4]);
        StepF<12, 0x4787c62a>(d, a, b, c, x[5]);
        StepF<17, 0xa8304613>(c, d, a, b, x[6]);
        StepF<22, 0xfd469501>(b, c, d, a, x[7]);
        StepF<7, 0x698098d8>(a, b, c, d, x[8]);
        StepF<12, 0x8b44f7af>(d, a, b, c, x[9]);
        StepF<17, 0xffff5bb1>(c, d, a, b, x[10]);
        StepF<22, 0x895cd7be>(b, c, d, a, x[11]);
        StepF<7, 0x6b901122>(a, b, c, d, x[12]);
        StepF<12, 0xfd987193>(d, a, b, c, x[13]);
        StepF<17, 0xa679438e>(c, d, a, b, x[14]);
        StepF<22, 0x49b40821>(b, c, d, a, x[15]);
        // Round 2
        StepG<5, 0xf61e2562>(a, b, c, d, x[1]);
        StepG<9, 0xc040b340>(d, a, b, c, x[6]);
        StepG<14, 0x265e5a51>(c, d, a, b, x[11]);
        StepG<20, 0xe9b6c7aa>(b, c, d, a, x[0]);
        StepG<5, 0xd62f105d>(a, b, c, d, x[5]);
        StepG<9, 0x02441453>(d, a, b, c, x[10]);
        StepG<14, 0xd8a1e681>(c, d, a, b, x[15]);
        StepG<20, 0xe7d3fbc8>(b, c, d, a, x[4]);
        StepG<5, 0x21e1cde6>(a, b, c, d, x[9]);
        StepG<9, 0xc33707d6>(d, a, b, c, x[14]);
        StepG<14, 0xf4d50d87>(c, d, a, b, x[3]);
        StepG<20, 0x455a14ed>(b, c, d, a, x[8]);
        StepG<5, 0xa9e3e905>(a, b, c, d, x[13]);
        StepG<9, 0xfcefa3f8>(d, a, b, c, x[2]);
        StepG<14, 0x676f02d9>(c, d, a, b, x[7]);
        StepG<20, 0x8d2a4c8a>(b, c, d, a, x[12]);
        // Round 3
        StepH<4, 0xfffa3942>(a, b, c, d, x[5]);
        StepH<11, 0x8771f681>(d, a, b, c, x[8]);
        StepH<16, 0x6d9d6122>(c, d, a, b, x[11]);
        StepH<23, 0xfde5380c>(b, c, d, a, x[14]);
        StepH<4, 0xa4beea44>(a, b, c, d, x[1]);
        StepH<11, 0x4bdecfa9>(d, a, b, c, x[4]);
        StepH<16, 0xf6bb4b60>(c, d, a, b, x[7]);
        StepH<23, 0xbebfbc70>(b, c, d, a, x[10]);
        StepH<4, 0x289b7ec6>(a, b, c, d, x[13]);
        StepH<11, 0xeaa127fa>(d, a, b, c, x[0]);
        StepH<16, 0xd4ef3085>(c, d, a, b, x[3]);
        StepH<23, 0x04881d05>(b, c, d, a, x[6]);
        StepH<4, 0xd9d4d039>(a, b, c, d, x[9]);
        StepH<11, 0xe6db99e5>(d, a, b, c, x[12]);
        StepH<16, 0x1fa27cf8>(c, d, a, b, x[15]);
        StepH<23, 0xc4ac5665>(b, c, d, a, x[2]);
        // Round 4
        StepI<6, 0xf4292244>(a, b, c, d, x[0]);
        StepI<10, 0x432aff97>(d, a, b, c, x[7]);
        StepI<15, 0xab9423a7>(c, d, a, b, x[14]);
        StepI<21, 0xfc93a039>(b, c, d, a, x[5]);
        StepI<6, 0x655b59c3>(a, b, c, d, x[12]);
        StepI<10, 0x8f0ccc92>(d, a, b, c, x[3]);
        StepI<15, 0xffeff47d>(c, d, a, b, x[10]);
        StepI<21, 0x85845dd1>(b, c, d, a, x[1]);
        StepI<6, 0x6fa87e4f>(a, b, c, d, x[8]);
        StepI<10, 0xfe2ce6e0>(d, a, b, c, x[15]);
        StepI<15, 0xa3014314>(c, d, a, b, x[6]);
        StepI<21, 0x4e0811a1>(b, c, d, a, x[13]);
        StepI<6, 0xf7537e82>(a, b, c, d, x[4]);
        StepI<10, 0xbd3af235>(d, a, b, c, x[11]);
        StepI<15, 0x2ad7d2bb>(c, d, a, b, x[2]);
        StepI<21, 0xeb86d391>(b, c, d, a, x[9]);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }

    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

}  // namespace
}  // namespace md5
