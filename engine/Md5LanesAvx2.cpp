// The compression of RFC 1321, section 3.4, on eight lanes of 32-bit words in AVX2 registers, and
// on two such groups interleaved so that one group's additions run while the other's wait. Built
// for AVX2 function by function, so the program still starts on any x86-64; the dispatch calls
// these only where the processor reports AVX2.
#include "engine/Md5LaneKernel.h"

#if defined(__x86_64__)

#include "engine/Md5LaneSteps.h"

#include <immintrin.h>

#include <utility>

namespace md5 {
namespace {

using V = __m256i;
constexpr int kWidth = 8;

[[gnu::target("avx2"), gnu::always_inline]] inline V Add(V a, V b)
{
    return _mm256_add_epi32(a, b);
}

template <int S>
[[gnu::target("avx2"), gnu::always_inline]] inline V RotateLeft(V x)
{
    return _mm256_or_si256(_mm256_slli_epi32(x, S), _mm256_srli_epi32(x, 32 - S));
}

// RFC 1321, section 3.4: the auxiliary functions F, G, H and I, by round.
template <int Round>
[[gnu::target("avx2"), gnu::always_inline]] inline V Mix(V b, V c, V d)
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

// The 16 words of one block of each of eight lanes, word by word: x[w] holds word w of every lane.
// Eight rows of eight words are transposed twice; x86 is little-endian, as RFC 1321's words are.
[[gnu::target("avx2"), gnu::always_inline]] inline void LoadWords(const std::uint8_t* const* blocks, V (&x)[16])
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

template <int Groups, int Step>
[[gnu::target("avx2"), gnu::always_inline]] inline void DoStep(V (&v)[Groups][4], const V (&x)[Groups][16])
{
    const V constant = _mm256_set1_epi32(static_cast<int>(kStepConstant[Step]));
    for (int g = 0; g < Groups; ++g) {
        V& a = v[g][kStateWord<Step, 0>];
        const V b = v[g][kStateWord<Step, 1>];
        const V c = v[g][kStateWord<Step, 2>];
        const V d = v[g][kStateWord<Step, 3>];
        const V sum = Add(Add(a, Add(x[g][kStepWord[Step]], constant)), Mix<Step / 16>(b, c, d));
        a = Add(b, RotateLeft<kStepShift[Step]>(sum));
    }
}

template <int Groups, int... Steps>
[[gnu::target("avx2"), gnu::always_inline]] inline void DoSteps(V (&v)[Groups][4], const V (&x)[Groups][16],
                                                                std::integer_sequence<int, Steps...>)
{
    (DoStep<Groups, Steps>(v, x), ...);
}

template <int Groups>
[[gnu::target("avx2")]] void Compress(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    V v[Groups][4];
    const std::uint8_t* at[Groups * kWidth];
    for (int g = 0; g < Groups; ++g) {
        for (int w = 0; w < 4; ++w)
            v[g][w] = _mm256_load_si256(reinterpret_cast<const V*>(&state.words[w][kWidth * g]));
    }
    for (int lane = 0; lane < Groups * kWidth; ++lane)
        at[lane] = blocks[lane];

    for (; count > 0; --count) {
        V x[Groups][16];
        V saved[Groups][4];
        for (int g = 0; g < Groups; ++g) {
            LoadWords(at + kWidth * g, x[g]);
            for (int w = 0; w < 4; ++w)
                saved[g][w] = v[g][w];
        }
        for (const std::uint8_t*& lane : at)
            lane += 64;
        DoSteps<Groups>(v, x, std::make_integer_sequence<int, 64>{});
        for (int g = 0; g < Groups; ++g) {
            for (int w = 0; w < 4; ++w)
                v[g][w] = Add(v[g][w], saved[g][w]);
        }
    }

    for (int g = 0; g < Groups; ++g) {
        for (int w = 0; w < 4; ++w)
            _mm256_store_si256(reinterpret_cast<V*>(&state.words[w][kWidth * g]), v[g][w]);
    }
}

}  // namespace

void CompressLanesAvx2(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    Compress<1>(state, blocks, count);
}

void CompressLanesAvx2Twice(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    Compress<2>(state, blocks, count);
}

}  // namespace md5

#endif
