/*
 * Lists the compression kernels this processor can run: a scalar one that passes lane 0 of
 * LaneState through CompressBlocks, then x86-64 SIMD kernels chosen by runtime CPU feature checks.
 * BestLaneKernel takes the list's last entry; LaneKernelFor searches it by width.
 */
#include "engine/Md5LaneKernel.h"

#include "engine/Md5Rounds.h"

namespace md5 {
namespace {

// One lane through the scalar compression: for processors without a wider kernel, and for the
// last message of a batch, which no other lane keeps company.
void CompressOneLane(LaneState& state, const std::uint8_t* const* blocks, std::size_t count)
{
    // Lane 0's chaining words sit in column 0 of the word-by-word layout, so they are gathered
    // into a plain array for the scalar compression and written back afterwards.
    std::uint32_t words[4] = {state.words[0][0], state.words[1][0], state.words[2][0], state.words[3][0]};
    CompressBlocks(words, blocks[0], count);
    for (int w = 0; w < 4; ++w)
        state.words[w][0] = words[w];
}

}  // namespace

std::vector<LaneKernel> SupportedLaneKernels()
{
    std::vector<LaneKernel> kernels{{1, CompressOneLane, "scalar"}};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("sse2"))
        kernels.push_back({4, CompressLanesSse2, "sse2"});
    if (__builtin_cpu_supports("avx2")) {
        kernels.push_back({8, CompressLanesAvx2, "avx2"});
        kernels.push_back({16, CompressLanesAvx2Twice, "avx2x2"});
    }
    if (__builtin_cpu_supports("avx512f")) {
        kernels.push_back({16, CompressLanesAvx512, "avx512"});
        kernels.push_back({32, CompressLanesAvx512Twice, "avx512x2"});
    }
#endif
    return kernels;
}

LaneKernel BestLaneKernel()
{
    return SupportedLaneKernels().back();
}

LaneKernel LaneKernelFor(std::size_t messages)
{
    const std::vector<LaneKernel> kernels = SupportedLaneKernels();
    LaneKernel picked = kernels.back();
    for (auto kernel = kernels.rbegin(); kernel != kernels.rend(); ++kernel) {
        // The strict less-than keeps the later of two equal widths, since the walk runs from the
        // back. With AVX-512 and 10 messages, this picks avx512 over avx2x2. With 40 messages
        // nothing qualifies, so avx512x2 stays. With 0 messages, scalar is picked.
        if (kernel->width >= messages && kernel->width < picked.width)
            picked = *kernel;
    }
    return picked;
}

}  // namespace md5
