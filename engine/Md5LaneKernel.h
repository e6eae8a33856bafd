#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace md5 {

// The most messages a kernel hashes side by side.
inline constexpr std::size_t kMaxLanes = 32;

// The chaining words of up to kMaxLanes messages, word by word: word w of lane i is words[w][i],
// so that a kernel loads one word of every lane with one instruction.
struct LaneState {
    alignas(64) std::uint32_t words[4][kMaxLanes];
};

// Folds `count` consecutive 64-byte blocks of every lane into its chaining words: lane i's blocks
// start at blocks[i], for each of the kernel's width lanes.
using LaneCompress = void (*)(LaneState& state, const std::uint8_t* const* blocks, std::size_t count);

// One way to run the compression: how many lanes it hashes at once, and the name of the instruction
// set it uses ("scalar", "sse2", "avx2", "avx2x2" for two groups of eight lanes, "avx512",
// "avx512x2" for two groups of sixteen).
struct LaneKernel {
    std::size_t width = 1;
    LaneCompress compress = nullptr;
    const char* name = "";
};

// Every kernel this processor can run, narrowest first, and of kernels of one width the faster
// last; the first is the scalar one, which runs everywhere.
[[nodiscard]] std::vector<LaneKernel> SupportedLaneKernels();
// The kernel that hashes most bytes per second on this processor.
[[nodiscard]] LaneKernel BestLaneKernel();
// The kernel for hashing that many messages at once: the fastest of the narrowest that hold them
// all, else the widest. A kernel wider than the messages spends its other lanes on nothing.
[[nodiscard]] LaneKernel LaneKernelFor(std::size_t messages);

#if defined(__x86_64__)
void CompressLanesSse2(LaneState& state, const std::uint8_t* const* blocks, std::size_t count);
void CompressLanesAvx2(LaneState& state, const std::uint8_t* const* blocks, std::size_t count);
void CompressLanesAvx2Twice(LaneState& state, const std::uint8_t* const* blocks, std::size_t count);
void CompressLanesAvx512(LaneState& state, const std::uint8_t* const* blocks, std::size_t count);
void CompressLanesAvx512Twice(LaneState& state, const std::uint8_t* const* blocks, std::size_t count);
#endif

}  // namespace md5
