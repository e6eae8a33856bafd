// The compression of RFC 1321, section 3.4, on sixteen lanes of 32-bit words in AVX-512 registers,
// and on two such groups interleaved. AVX-512 shortens each step: a rotation is one instruction
// (vprold) instead of two shifts and an OR, and each of F, G, H and I is one three-input logic
// instruction (vpternlogd). Built for AVX-512F function by function, so the program still starts on
// any x86-64; the dispatch calls these only where the processor reports AVX-512F.
#include "engine/Md5LaneKernel.h"

#if defined(__x86_64__)

#define QUILLET_LANE_TARGET "avx512f"
#include "engine/Md5LaneCompress.h"

// GCC 12's AVX-512 header fills the lanes an instruction leaves undefined from an uninitialised
// variable on purpose, and then warns about it wherever the intrinsic is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

namespace md5 {
namespace {

struct Avx512 {
    using V = __m512i;
    static constexpr int kWidth = 16;

    [[gnu::target("avx512f"), gnu::always_inline]] static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
    [[gnu::target("avx512f"), gnu::always_inline]] static V Constant(std::uint32_t word)
    {
        return _mm512_set1_epi32(static_cast<int>(word));
    }

    template <int S>
    [[gnu::target("avx512f"), gnu::always_inline]] static V RotateLeft(V x)
    {
        return _mm512_rol_epi32(x, S);
    }

    // RFC 1321, section 3.4: the auxiliary functions F, G, H and I, by round, as the truth tables of
    // vpternlogd over (b, c, d), whose bits are 0xF0, 0xCC and 0xAA:
    // F = (b & c) | (~b & d), G = (b & d) | (c & ~d), H = b ^ c ^ d, I = c ^ (b | ~d).
    template <int Round>
    [[gnu::target("avx512f"), gnu::always_inline]] static V Mix(V b, V c, V d)
    {
        constexpr int kTable[4] = {0xCA, 0xE4, 0x96, 0x39};
        return _mm512_ternarylogic_epi32(b, c, d, kTable[Round]);
    }

    [[gnu::target("avx512f"), gnu::always_inline]] static V Load(const std::uint32_t* words)
    {
        return _mm512_load_si512(words);
    }
    [[gnu::target("avx512f"), gnu::always_inline]] static void Store(std::uint32_t* words, V v)
    {
        _mm512_store_si512(words, v);
    }

    // A block is one register, so sixteen loads and a 16 x 16 transposition: 4 x 4 words within
    // each 128-bit quarter, then the quarters. x86 is little-endian, as RFC 1321's words are.
    [[gnu::target("avx512f"), gnu::always_inline]] static void LoadWords(const std::uint8_t* const* blocks, V (&x)[16])
    {
        V r[kWidth];
        for (int lane = 0; lane < kWidth; ++lane)
            r[lane] = _mm512_loadu_si512(blocks[lane]);
        V t[kWidth];
        for (int pair = 0; pair < kWidth / 2; ++pair) {
            t[2 * pair] = _mm512_unpacklo_epi32(r[2 * pair], r[2 * pair + 1]);
            t[2 * pair + 1] = _mm512_unpackhi_epi32(r[2 * pair], r[2 * pair + 1]);
        }
        // Quarter j of u[4 * q + k] holds word 4 * j + k of lanes 4 * q to 4 * q + 3.
        V u[kWidth];
        for (int quad = 0; quad < 4; ++quad) {
            const V* q = t + 4 * quad;
            u[4 * quad + 0] = _mm512_unpacklo_epi64(q[0], q[2]);
            u[4 * quad + 1] = _mm512_unpackhi_epi64(q[0], q[2]);
            u[4 * quad + 2] = _mm512_unpacklo_epi64(q[1], q[3]);
            u[4 * quad + 3] = _mm512_unpackhi_epi64(q[1], q[3]);
        }
        // Word 4 * j + k of all lanes: quarter j of u[k], u[4 + k], u[8 + k] and u[12 + k], in order.
        for (int k = 0; k < 4; ++k) {
            const V low01 = _mm512_shuffle_i32x4(u[k], u[4 + k], _MM_SHUFFLE(1, 0, 1, 0));
            const V high01 = _mm512_shuffle_i32x4(u[k], u[4 + k], _MM_SHUFFLE(3, 2, 3, 2));
            const V low23 = _mm512_shuffle_i32x4(u[8 + k], u[12 + k], _MM_SHUFFLE(1, 0, 1, 0));
            const V high23 = _mm512_shuffle_i32x4(u[8 + k], u[12 + k], _MM_SHUFFLE(3, 2, 3, 2));
            x[k] = _mm512_shuffle_i32x4(low01, low23, _MM_SHUFFLE(2, 0, 2, 0));
            x[4 + k] = _mm512_shuffle_i32x4(low01, low23, _MM_SHUFFLE(3, 1, 3, 1));
            x[8 + k] = _mm512_shuffle_i32x4(high01, high23, _MM_SHUFFLE(2, 0, 2, 0));
            x[12 + k] = _mm512_shuffle_i32x4(high01, high23, _MM_SHUFFLE(3, 1, 3, 1));
        }
    }
};

}  // namespace

void CompressLanesAvx512(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    CompressLanes<Avx512, 1>(state, blocks, count);
}

void CompressLanesAvx512Twice(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    CompressLanes<Avx512, 2>(state, blocks, count);
}

}  // namespace md5

#endif
