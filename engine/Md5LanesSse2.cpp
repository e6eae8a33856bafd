// The compression of RFC 1321, section 3.4, on four lanes of 32-bit words in SSE2 registers: the
// widest kernel that every x86-64 processor runs.
#include "engine/Md5LaneKernel.h"

#if defined(__x86_64__)

// Defined before the include, so Md5LaneCompress.h sees the sse2 target name.
#define QUILLET_LANE_TARGET "sse2"
#include "engine/Md5LaneCompress.h"

#include <emmintrin.h>

namespace md5 {
namespace {

struct Sse2 {
    using V = __m128i;
    // A 128-bit register holds four 32-bit words, one per message.
    static constexpr int kWidth = 4;

    static V Add(V a, V b) { return _mm_add_epi32(a, b); }
    static V Constant(std::uint32_t word) { return _mm_set1_epi32(static_cast<int>(word)); }

    template <int S>
    static V RotateLeft(V x)
    {
        // SSE2 has no rotate instruction, so the rotation is made from two shifts joined with OR.
        return _mm_or_si128(_mm_slli_epi32(x, S), _mm_srli_epi32(x, 32 - S));
    }

    // RFC 1321, section 3.4: the auxiliary functions F, G, H and I, by round.
    template <int Round>
    static V Mix(V b, V c, V d)
    {
        // Round 0 is F, which is d ^ (b & (c ^ d)), the same as (b & c) | (~b & d). Round 1 is G,
        // where andnot(d, c) gives c & ~d. Round 3 is I, with ~d formed by XOR against all ones.
        if constexpr (Round == 0)
            return _mm_xor_si128(d, _mm_and_si128(b, _mm_xor_si128(c, d)));
        else if constexpr (Round == 1)
            return _mm_or_si128(_mm_and_si128(b, d), _mm_andnot_si128(d, c));
        else if constexpr (Round == 2)
            return _mm_xor_si128(_mm_xor_si128(b, c), d);
        else
            return _mm_xor_si128(c, _mm_or_si128(b, _mm_xor_si128(d, _mm_set1_epi32(-1))));
    }

    // _mm_load_si128 requires 16-byte alignment of the words.
    static V Load(const std::uint32_t* words) { return _mm_load_si128(reinterpret_cast<const V*>(words)); }
    static void Store(std::uint32_t* words, V v) { _mm_store_si128(reinterpret_cast<V*>(words), v); }

    // Four 4 x 4 transpositions.
    static void LoadWords(const std::uint8_t* const* blocks, V (&x)[16])
    {
        // Each quarter loads words 4q to 4q+3 of every lane, so afterwards x[k] holds word k of
        // lane i in element i. No byte swap is needed, because x86 is little-endian.
        for (int quarter = 0; quarter < 4; ++quarter) {
            V r[kWidth];
            for (int lane = 0; lane < kWidth; ++lane)
                r[lane] = _mm_loadu_si128(reinterpret_cast<const V*>(blocks[lane] + 16 * quarter));
            // With r[0] = a0 a1 a2 a3 and r[1] = b0 b1 b2 b3, low01 is a0 b0 a1 b1, and unpacking
            // 64-bit halves with low23 gives a0 b0 c0 d0.
            const V low01 = _mm_unpacklo_epi32(r[0], r[1]);
            const V low23 = _mm_unpacklo_epi32(r[2], r[3]);
            const V high01 = _mm_unpackhi_epi32(r[0], r[1]);
            const V high23 = _mm_unpackhi_epi32(r[2], r[3]);
            x[4 * quarter + 0] = _mm_unpacklo_epi64(low01, low23);
            x[4 * quarter + 1] = _mm_unpackhi_epi64(low01, low23);
            x[4 * quarter + 2] = _mm_unpacklo_epi64(high01, high23);
            x[4 * quarter + 3] = _mm_unpackhi_epi64(high01, high23);
        }
    }
};

}  // namespace

void CompressLanesSse2(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    CompressLanes<Sse2, 1>(state, blocks, count);
}

}  // namespace md5

#endif
