// The compression of RFC 1321, section 3.4, on four lanes of 32-bit words in SSE2 registers: the
// widest kernel that every x86-64 processor runs.
#include "engine/Md5LaneKernel.h"

#if defined(__x86_64__)

#include "engine/Md5LaneSteps.h"

#include <emmintrin.h>

#include <utility>

namespace md5 {
namespace {

using V = __m128i;
constexpr int kWidth = 4;

template <int S>
inline V RotateLeft(V x)
{
    return _mm_or_si128(_mm_slli_epi32(x, S), _mm_srli_epi32(x, 32 - S));
}

// RFC 1321, section 3.4: the auxiliary functions F, G, H and I, by round.
template <int Round>
inline V Mix(V b, V c, V d)
{
    if constexpr (Round == 0)
        return _mm_xor_si128(d, _mm_and_si128(b, _mm_xor_si128(c, d)));
    else if constexpr (Round == 1)
        return _mm_or_si128(_mm_and_si128(b, d), _mm_andnot_si128(d, c));
    else if constexpr (Round == 2)
        return _mm_xor_si128(_mm_xor_si128(b, c), d);
    else
        return _mm_xor_si128(c, _mm_or_si128(b, _mm_xor_si128(d, _mm_set1_epi32(-1))));
}

// The 16 words of one block of each of four lanes, word by word, by four 4 x 4 transpositions.
inline void LoadWords(const std::uint8_t* const* blocks, V (&x)[16])
{
    for (int quarter = 0; quarter < 4; ++quarter) {
        V r[kWidth];
        for (int lane = 0; lane < kWidth; ++lane)
            r[lane] = _mm_loadu_si128(reinterpret_cast<const V*>(blocks[lane] + 16 * quarter));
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

template <int Step>
inline void DoStep(V (&v)[4], const V (&x)[16])
{
    V& a = v[kStateWord<Step, 0>];
    const V b = v[kStateWord<Step, 1>];
    const V sum = _mm_add_epi32(_mm_add_epi32(a, x[kStepWord[Step]]),
                                _mm_add_epi32(_mm_set1_epi32(static_cast<int>(kStepConstant[Step])),
                                              Mix<Step / 16>(b, v[kStateWord<Step, 2>], v[kStateWord<Step, 3>])));
    a = _mm_add_epi32(b, RotateLeft<kStepShift[Step]>(sum));
}

template <int... Steps>
inline void DoSteps(V (&v)[4], const V (&x)[16], std::integer_sequence<int, Steps...>)
{
    (DoStep<Steps>(v, x), ...);
}

}  // namespace

void CompressLanesSse2(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    V v[4];
    for (int w = 0; w < 4; ++w)
        v[w] = _mm_load_si128(reinterpret_cast<const V*>(state.words[w]));
    const std::uint8_t* at[kWidth] = {blocks[0], blocks[1], blocks[2], blocks[3]};

    for (; count > 0; --count) {
        V x[16];
        LoadWords(at, x);
        for (const std::uint8_t*& lane : at)
            lane += 64;
        const V saved[4] = {v[0], v[1], v[2], v[3]};
        DoSteps(v, x, std::make_integer_sequence<int, 64>{});
        for (int w = 0; w < 4; ++w)
            v[w] = _mm_add_epi32(v[w], saved[w]);
    }

    for (int w = 0; w < 4; ++w)
        _mm_store_si128(reinterpret_cast<V*>(state.words[w]), v[w]);
}

}  // namespace md5

#endif
