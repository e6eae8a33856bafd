/*
 * Keeps one MD5 computation per lane. m_lanes records each message's position, and m_state holds
 * every lane's four chaining words side by side, indexed [word][lane], so the kernel compresses
 * all lanes together. Feed points a lane at the caller's whole blocks and buffers the rest, and
 * End marks the message finished. Run compresses the number of blocks that every busy lane still
 * has, then calls Advance on each lane it drained. Advance moves that lane to its queued blocks
 * or, once the message has ended, to its padding.
 */
#include "engine/MultiMd5.h"

#include "engine/HexText.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

namespace {

// RFC 1321, section 3.3: the initial chaining words A, B, C, D.
constexpr std::uint32_t kInitialWords[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

}  // namespace

// Run uses the first supported kernel when only one lane is busy, and the lane count follows the
// given kernel's width.
MultiMd5::MultiMd5(const md5::LaneKernel& kernel)
    : m_kernel(kernel), m_oneLane(md5::SupportedLaneKernels().front()), m_lanes(kernel.width)
{
}

MultiMd5::Lane MultiMd5::StateOf(std::size_t lane) const
{
    const LaneData& data = m_lanes[lane];
    if (!data.inUse)
        return Lane::Free;
    if (data.blocks > 0)
        return Lane::Busy;
    // Blocks still pending mean Busy; otherwise the lane is Done once its padding is hashed, and
    // Hungry before that.
    return data.padded ? Lane::Done : Lane::Hungry;
}

void MultiMd5::Begin(std::size_t lane)
{
    // Clears ended, padded, the tail and any pending blocks left by a previous message.
    m_lanes[lane] = LaneData{};
    m_lanes[lane].inUse = true;
    for (int w = 0; w < 4; ++w)
        m_state.words[w][lane] = kInitialWords[w];
}

void MultiMd5::Feed(std::size_t lane, const std::uint8_t* data, std::size_t size)
{
    LaneData& l = m_lanes[lane];
    assert(StateOf(lane) == Lane::Hungry);
    if (size == 0)
        return;
    l.length += size;
    if (l.tailLength > 0) {
        // Example: with 40 bytes in the tail and 100 fed, 24 bytes complete the block, one whole
        // block of the remaining 76 is queued behind it, and 12 bytes become the new tail.
        const std::size_t taken = std::min(64 - l.tailLength, size);
        std::memcpy(l.tail.data() + l.tailLength, data, taken);
        l.tailLength += taken;
        data += taken;
        size -= taken;
        if (l.tailLength < 64)
            return;
        // The tail is copied because the new remainder overwrites it below.
        l.completed = l.tail;
        l.tailLength = 0;
        l.next = l.completed.data();
        l.blocks = 1;
    }
    const std::size_t whole = size / 64;
    // Without a completed block, the caller's blocks go straight to next; if there is no whole
    // block, the lane stays hungry.
    if (l.blocks == 0) {
        l.next = data;
        l.blocks = whole;
    } else {
        l.queued = data;
        l.queuedBlocks = whole;
    }
    l.tailLength = size % 64;
    std::memcpy(l.tail.data(), data + 64 * whole, l.tailLength);
}

void MultiMd5::End(std::size_t lane)
{
    LaneData& l = m_lanes[lane];
    l.ended = true;
    // If blocks are still pending, Run's call to Advance sets up the padding instead.
    if (l.blocks == 0)
        Advance(l);
}

void MultiMd5::Advance(LaneData& lane)
{
    // Fed blocks always come before the padding.
    if (lane.queuedBlocks > 0) {
        lane.next = lane.queued;
        lane.blocks = lane.queuedBlocks;
        lane.queuedBlocks = 0;
        return;
    }
    if (!lane.ended || lane.padded)
        return;
    // RFC 1321, sections 3.1 and 3.2: a 1 bit, zeros up to 56 bytes modulo 64, and the length in
    // bits, modulo 2^64, as eight little-endian bytes.
    std::array<std::uint8_t, 128>& padding = lane.padding;
    padding.fill(0);
    std::memcpy(padding.data(), lane.tail.data(), lane.tailLength);
    padding[lane.tailLength] = 0x80;
    // If fewer than 56 bytes are in the tail, the 0x80 and the eight length bytes fit in one
    // block. A 55-byte tail puts 0x80 at 55 and the length at 56 to 63, while a 56-byte tail needs
    // the length at 120 to 127. An empty message gives a single block.
    const std::size_t blocks = lane.tailLength < 56 ? 1 : 2;
    const std::uint64_t bits = lane.length * 8;
    for (int i = 0; i < 8; ++i)
        padding[64 * blocks - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    lane.next = padding.data();
    lane.blocks = blocks;
    lane.padded = true;
}

void MultiMd5::Run()
{
    const std::uint8_t* blocks[md5::kMaxLanes];
    for (;;) {
        std::size_t busy = 0;
        std::size_t firstBusy = 0;
        // count becomes the fewest blocks any busy lane has, so no lane runs past its own: with 3
        // and 5 blocks, 3 are hashed and 2 remain.
        std::size_t count = std::numeric_limits<std::size_t>::max();
        for (std::size_t i = 0; i < m_lanes.size(); ++i) {
            const LaneData& lane = m_lanes[i];
            if (!lane.inUse)
                continue;
            // A lane in use with no blocks is hungry or done, so Run returns and the owner takes
            // over.
            if (lane.blocks == 0)
                return;
            if (busy++ == 0)
                firstBusy = i;
            count = std::min(count, lane.blocks);
        }
        if (busy == 0)
            return;

        if (busy == 1 && m_kernel.width > 1) {
            // A lane alone gains nothing from the wide kernel, which would spend its other lanes
            // on nothing: the scalar chain is faster.
            md5::LaneState one{};
            for (int w = 0; w < 4; ++w)
                one.words[w][0] = m_state.words[w][firstBusy];
            m_oneLane.compress(one, &m_lanes[firstBusy].next, count);
            for (int w = 0; w < 4; ++w)
                m_state.words[w][firstBusy] = one.words[w][0];
        } else {
            // A free lane hashes a busy lane's blocks into chaining words that nobody reads.
            for (std::size_t i = 0; i < m_lanes.size(); ++i)
                blocks[i] = m_lanes[i].inUse ? m_lanes[i].next : m_lanes[firstBusy].next;
            // Free lanes read a busy lane's blocks so every pointer is valid; Begin later resets
            // their words.
            m_kernel.compress(m_state, blocks, count);
        }

        for (LaneData& lane : m_lanes) {
            if (!lane.inUse)
                continue;
            lane.next += 64 * count;
            lane.blocks -= count;
            if (lane.blocks == 0)
                Advance(lane);
        }
    }
}

std::string MultiMd5::TakeDigest(std::size_t lane)
{
    assert(StateOf(lane) == Lane::Done);
    std::uint8_t digest[16];
    // Each word is written little-endian, A first, which gives the 16 digest bytes.
    for (int w = 0; w < 4; ++w) {
        const std::uint32_t word = m_state.words[w][lane];
        for (int i = 0; i < 4; ++i)
            digest[4 * w + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
    m_lanes[lane].inUse = false;
    return md5::RenderHex(digest);
}

void MultiMd5::Abandon(std::size_t lane)
{
    // Run skips lanes that are not in use, so the abandoned bytes are no longer read.
    m_lanes[lane].inUse = false;
}
