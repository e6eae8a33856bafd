#pragma once

// The compression of RFC 1321, section 3.4, on every lane of one or more groups of SIMD registers,
// written once for all the kernels. A kernel's source defines QUILLET_LANE_TARGET, the instruction
// set its functions are built for, before it includes this header, and hands CompressLanes a struct
// of the instructions it uses:
//   V, kWidth                     the register type and the lanes of 32-bit words it holds
//   Add(a, b), Constant(word)     lane by lane addition, and a word in every lane
//   Mix<Round>(b, c, d)           the auxiliary function F, G, H or I of the round
//   RotateLeft<S>(x)              lane by lane rotation
//   Load(words), Store(words, v)  kWidth consecutive words, 64-byte aligned where kWidth is 16
//   LoadWords(blocks, x)          x[w] = word w of the next block of each of kWidth lanes
// Everything here has internal linkage and is built for the includer's instruction set alone, so
// no other source can ever call a copy built for another.

#include "engine/Md5LaneKernel.h"
#include "engine/Md5LaneSteps.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#if !defined(QUILLET_LANE_TARGET)
#error "QUILLET_LANE_TARGET names the instruction set of the kernel that includes this header"
#endif

namespace md5 {
namespace {

template <typename I, int Groups, int Step>
[[gnu::target(QUILLET_LANE_TARGET), gnu::always_inline]] inline void DoLaneStep(typename I::V (&v)[Groups][4],
                                                                                const typename I::V (&x)[Groups][16])
{
    using V = typename I::V;
    const V constant = I::Constant(kStepConstant[Step]);
    for (int g = 0; g < Groups; ++g) {
        V& a = v[g][kStateWord<Step, 0>];
        const V b = v[g][kStateWord<Step, 1>];
        const V c = v[g][kStateWord<Step, 2>];
        const V d = v[g][kStateWord<Step, 3>];
        // The message word and the constant first: they do not wait for the previous step.
        const V sum = I::Add(I::Add(a, I::Add(x[g][kStepWord[Step]], constant)), I::template Mix<Step / 16>(b, c, d));
        a = I::Add(b, I::template RotateLeft<kStepShift[Step]>(sum));
    }
}

template <typename I, int Groups, int... Steps>
[[gnu::target(QUILLET_LANE_TARGET), gnu::always_inline]] inline void DoLaneSteps(typename I::V (&v)[Groups][4],
                                                                                 const typename I::V (&x)[Groups][16],
                                                                                 std::integer_sequence<int, Steps...>)
{
    (DoLaneStep<I, Groups, Steps>(v, x), ...);
}

// Groups interleaved: one group's additions run while the other's wait for their operands.
template <typename I, int Groups>
[[gnu::target(QUILLET_LANE_TARGET)]] void CompressLanes(LaneState& state, const std::uint8_t* const* blocks,
                                                        std::size_t count)
{
    using V = typename I::V;
    constexpr int kWidth = I::kWidth;
    V v[Groups][4];
    const std::uint8_t* at[Groups * kWidth];
    for (int g = 0; g < Groups; ++g) {
        for (int w = 0; w < 4; ++w)
            v[g][w] = I::Load(&state.words[w][kWidth * g]);
    }
    for (int lane = 0; lane < Groups * kWidth; ++lane)
        at[lane] = blocks[lane];

    for (; count > 0; --count) {
        V x[Groups][16];
        V saved[Groups][4];
        for (int g = 0; g < Groups; ++g) {
            I::LoadWords(at + kWidth * g, x[g]);
            for (int w = 0; w < 4; ++w)
                saved[g][w] = v[g][w];
        }
        for (const std::uint8_t*& lane : at)
            lane += 64;
        DoLaneSteps<I, Groups>(v, x, std::make_integer_sequence<int, 64>{});
        for (int g = 0; g < Groups; ++g) {
            for (int w = 0; w < 4; ++w)
                v[g][w] = I::Add(v[g][w], saved[g][w]);
        }
    }

    for (int g = 0; g < Groups; ++g) {
        for (int w = 0; w < 4; ++w)
            I::Store(&state.words[w][kWidth * g], v[g][w]);
    }
}

}  // namespace
}  // namespace md5
