// The compression of RFC 1321, section 3.4, on eight lanes of 32-bit words in AVX2 registers, and
// on two such groups interleaved so that one group's additions run while the other's wait. Built
// for AVX2 function by function, so the program still starts on any x86-64; the dispatch calls
// these only where the processor reports AVX2.
#include "engine/Md5LaneKernel.h"

#if defined(__x86_64__)

#define QUILLET_LANE_TARGET "avx2"
#include "engine/Md5LaneCompress.h"

#include <immintrin.h>

namespace md5 {
namespace {

struct Avx2 {
    using V = __m256i;
    static constexpr int kWidth = 8;

    [[gnu::target("avx2"), gnu::always_inline]] static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
    [[gnu::target("avx2"), gnu::always_inline]] static V Constant(std::uint32_t word)
    {
        return _mm256_set1_epi32(static_cast<int>(word));
    }

    template <int S>
    [[gnu::target("avx2"), gnu::always_inline]] static V RotateLeft(V x)
    {
        return _mm256_or_si256(_mm256_slli_epi32(x, S), _mm256_srli_epi32(x, 32 - S));
    }

    // RFC 1321, section 3.4: the auxiliary functions F, G, H and I, by round.
    template <int Round>
    [[gnu::target("avx2"), gnu::always_inline]] static V Mix(V b, V c, V d)
    {
        if constexpr (Round == 0)
            return _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)));
        else if constexpr (Round == 1)
            return _mm256_or_si256(_mm256_and_si256(b, d), _mm256_andnot_si256(d, c));
        else if constexpr (Round == 2)
            return _mm256_xor_si256(_mm256_xor_si256(b, c), d);
        else
            return _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, _mm256_set1_epi32(-1))));
    }

    [[gnu::target("avx2"), gnu::always_inline]] static V Load(const std::uint32_t* words)
    {
        return _mm256_load_si256(reinterpret_cast<const V*>(words));
    }
    [[gnu::target("avx2"), gnu::always_inline]] static void Store(std::uint32_t* words, V v)
    {
        _mm256_store_si256(reinterpret_cast<V*>(words), v);
    }

    // Eight rows of eight words are transposed twice; x86 is little-endian, as RFC 1321's words are.
    [[gnu::target("avx2"), gnu::always_inline]] static void LoadWords(const std::uint8_t* const* blocks, V (&x)[16])
    {
        for (int half = 0; half < 2; ++half) {
            V r[kWidth];
            for (int lane = 0; lane < kWidth; ++lane)
                r[lane] = _mm256_loadu_si256(reinterpret_cast<const V*>(blocks[lane] + 32 * half));
            V t[kWidth];
            for (int pair = 0; pair < kWidth / 2; ++pair) {
                t[2 * pair] = _mm256_unpacklo_epi32(r[2 * pair], r[2 * pair + 1]);
                t[2 * pair + 1] = _mm256_unpackhi_epi32(r[2 * pair], r[2 * pair + 1]);
            }
            // u[k] and u[4 + k] hold words k and k + 4 of lanes 0-3 and of lanes 4-7.
            V u[kWidth];
            for (int quad = 0; quad < 2; ++quad) {
                const V* q = t + 4 * quad;
                u[4 * quad + 0] = _mm256_unpacklo_epi64(q[0], q[2]);
                u[4 * quad + 1] = _mm256_unpackhi_epi64(q[0], q[2]);
                u[4 * quad + 2] = _mm256_unpacklo_epi64(q[1], q[3]);
                u[4 * quad + 3] = _mm256_unpackhi_epi64(q[1], q[3]);
            }
            for (int k = 0; k < 4; ++k) {
                x[8 * half + k] = _mm256_permute2x128_si256(u[k], u[4 + k], 0x20);
                x[8 * half + k + 4] = _mm256_permute2x128_si256(u[k], u[4 + k], 0x31);
            }
        }
    }
};

}  // namespace

void CompressLanesAvx2(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    CompressLanes<Avx2, 1>(state, blocks, count);
}

void CompressLanesAvx2Twice(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    CompressLanes<Avx2, 2>(state, blocks, count);
}

}  // namespace md5

#endif
