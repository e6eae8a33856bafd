#pragma once

#include "engine/Md5LaneKernel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// MD5 digests of several messages at once, one message per lane: each compression hashes the next
// block of every lane that holds one, so independent messages share the work of one SIMD
// instruction stream. A lane whose message ends is free for the next one at once, so messages of
// any lengths, empty ones included, keep the lanes full. Each message gets its own padding and
// length (RFC 1321, sections 3.1 and 3.2), and its digest equals CMD5Checksum's of the same bytes.
//
// A lane goes Free -> (Begin) Hungry -> (Feed) Busy -> (Run) Hungry ... -> (End) Done ->
// (TakeDigest) Free. Fed bytes are hashed where they stand: they must stay in place until Run has
// made the lane hungry or done.
class MultiMd5 {
public:
    enum class Lane { Free, Hungry, Busy, Done };

    explicit MultiMd5(const md5::LaneKernel& kernel = md5::BestLaneKernel());

    MultiMd5(const MultiMd5&) = delete;
    MultiMd5& operator=(const MultiMd5&) = delete;

    [[nodiscard]] std::size_t Width() const { return m_lanes.size(); }
    [[nodiscard]] Lane StateOf(std::size_t lane) const;

    // Starts a new message in the lane, whatever it held.
    void Begin(std::size_t lane);
    // The next bytes of a hungry lane's message.
    void Feed(std::size_t lane, const std::uint8_t* data, std::size_t size);
    // The lane's message ends after the bytes fed so far.
    void End(std::size_t lane);
    // Hashes until some lane that holds a message needs its owner (hungry or done); at once when
    // none is busy.
    void Run();
    // A done lane's digest as 32 lower-case hexadecimal digits; the lane is free again.
    [[nodiscard]] std::string TakeDigest(std::size_t lane);
    // Drops the lane's message unfinished; the lane is free again.
    void Abandon(std::size_t lane);

private:
    struct LaneData {
        bool inUse = false;
        bool ended = false;
        bool padded = false;
        std::uint64_t length = 0;
        // The blocks the next compression takes, then those fed behind a completed tail.
        const std::uint8_t* next = nullptr;
        std::size_t blocks = 0;
        const std::uint8_t* queued = nullptr;
        std::size_t queuedBlocks = 0;
        // Bytes short of a whole block, a block that a feed completed, and the last one or two
        // blocks with the padding.
        std::array<std::uint8_t, 64> tail{};
        std::size_t tailLength = 0;
        std::array<std::uint8_t, 64> completed{};
        std::array<std::uint8_t, 128> padding{};
    };

    // Moves on to the lane's next blocks once the current ones are hashed.
    void Advance(LaneData& lane);

    md5::LaneKernel m_kernel;
    md5::LaneKernel m_oneLane;
    md5::LaneState m_state{};
    std::vector<LaneData> m_lanes;
};
