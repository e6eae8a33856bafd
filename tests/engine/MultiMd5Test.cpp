/*
 * Checks MultiMd5 against two references for every kernel by name and every mix of message
 * lengths: the scalar CMD5Checksum, fed in pieces of several sizes, and GNU md5sum, run once per
 * mix. Each test parameter pairs a kernel name with a mix, and SetUp turns the mix's lengths into
 * pseudo-random messages or skips the test when the processor lacks that kernel. The remaining
 * tests restart and abandon lanes in the middle of a message, and check how the dispatch chooses a
 * kernel by width and by the number of messages.
 */
#include "engine/MultiMd5.h"

#include "engine/CMD5Checksum.h"
#include "engine/Md5LaneKernel.h"

#include "ReferenceMd5.h"
#include "tests/support/Md5OfMessages.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Messages = std::vector<std::vector<std::uint8_t>>;

// Bytes of a xorshift generator: every message differs from the others in its every block.
std::vector<std::uint8_t> Bytes(std::size_t length, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(length);
    // A xorshift state of zero would stay zero forever; adding one keeps seed 0 from starting
    // there.
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::uint8_t& byte : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

Messages OfLengths(const std::vector<std::size_t>& lengths)
{
    Messages messages;
    // Seeds start at 1, so message i gets seed i + 1 and messages of equal length still differ.
    for (std::size_t i = 0; i < lengths.size(); ++i)
        messages.push_back(Bytes(lengths[i], static_cast<std::uint32_t>(i + 1)));
    return messages;
}

std::string ScalarDigest(const std::vector<std::uint8_t>& message)
{
    CMD5Checksum md5;
    // Update takes a 32-bit length; the longest message in these mixes is 1 << 20 bytes, well
    // inside it.
    md5.Update(message.data(), static_cast<std::uint32_t>(message.size()));
    return md5.Final();
}

struct LaneMix {
    const char* name;
    std::function<std::vector<std::size_t>()> lengths;
};

std::vector<std::size_t> Repeat(std::vector<std::size_t> pattern, std::size_t times)
{
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < times; ++i)
        lengths.insert(lengths.end(), pattern.begin(), pattern.end());
    return lengths;
}

const LaneMix kLaneMixes[] = {
    {"allLanesEqualLength", [] { return std::vector<std::size_t>(16, 1000); }},
    {"everyLengthTo200",
     [] {
         std::vector<std::size_t> lengths;
         for (std::size_t n = 0; n <= 200; ++n)
             lengths.push_back(n);
         return lengths;
     }},
    // Where the padding and the length fit into the last block, or spill into one more.
    {"paddingBoundaries",
     [] {
         // 55 bytes is the longest message whose 0x80 byte and 8-byte length fit in one block (55
         // + 1 + 8 = 64); 56 needs a second block. 119 and 120 do the same at two blocks, and 63
         // and 64 sit at the block's edge.
         return Repeat({55, 56, 63, 64, 119, 120}, 5);
     }},
    {"oneLongAmongShort",
     [] {
         std::vector<std::size_t> lengths(40, 100);
         // One message of 16384 blocks among messages of two blocks each (100 + 1 + 8 = 109 bytes
         // of padded input), so the other lanes finish and refill many times while one stays busy.
         lengths[3] = 1 << 20;
         return lengths;
     }},
    {"refilledManyTimes",
     [] {
         std::vector<std::size_t> lengths;
         for (std::size_t i = 0; i < 400; ++i)
             lengths.push_back(i * 7919 % 3001);
         return lengths;
     }},
    {"allEmpty", [] { return std::vector<std::size_t>(20, 0); }},
    {"fewerMessagesThanLanes",
     [] {
         return std::vector<std::size_t>{129, 0, 5000};
     }},
    {"singleMessage", [] { return std::vector<std::size_t>{4 * 64 * 1024 + 17}; }},
    {"none", [] { return std::vector<std::size_t>{}; }},
};

// The kernels by name, so that every one the dispatch can pick runs on this processor or is
// reported as skipped.
constexpr const char* kKernelNames[] = {"scalar", "sse2", "avx2", "avx2x2", "avx512", "avx512x2"};

std::optional<md5::LaneKernel> KernelNamed(const std::string& name)
{
    // Only kernels this processor runs are listed, so a name not found here means the test is
    // skipped.
    for (const md5::LaneKernel& kernel : md5::SupportedLaneKernels()) {
        if (kernel.name == name)
            return kernel;
    }
    return std::nullopt;
}

// The digests GNU md5sum gives for a mix, taken once per mix.
const std::vector<std::string>& Md5sumDigests(const LaneMix& mix, const Messages& messages)
{
    // Shared by every kernel parameter and keyed by mix name, so md5sum runs once per mix; this
    // needs each mix name to be unique and each mix to build the same messages every time.
    static std::map<std::string, std::vector<std::string>> digests;
    const auto found = digests.find(mix.name);
    if (found != digests.end())
        return found->second;
    std::vector<QByteArray> files;
    for (const auto& message : messages)
        files.emplace_back(reinterpret_cast<const char*>(message.data()), static_cast<qsizetype>(message.size()));
    // With no file names after "--", md5sum would read standard input, so an empty mix skips the
    // run.
    return digests[mix.name] = messages.empty() ? std::vector<std::string>{} : ReferenceMd5(files);
}

class MultiMd5Test : public testing::TestWithParam<std::tuple<const char*, LaneMix>> {
protected:
    void SetUp() override
    {
        const std::optional<md5::LaneKernel> kernel = KernelNamed(std::get<0>(GetParam()));
        if (!kernel)
            GTEST_SKIP() << "this processor does not run the kernel " << std::get<0>(GetParam());
        m_kernel = *kernel;
        // Each test builds its own messages from the mix.
        m_messages = OfLengths(std::get<1>(GetParam()).lengths());
    }

    md5::LaneKernel m_kernel;
    Messages m_messages;
};

// 0: each message fed whole.
constexpr std::size_t kPieceSizes[] = {0, 1, 63, 64, 65, 4096};

TEST_P(MultiMd5Test, shouldGiveTheScalarDigestOfEveryMessageWhateverThePieceSize)
{
    std::vector<std::string> expected;
    for (const auto& message : m_messages)
        expected.push_back(ScalarDigest(message));
    // 1 byte at a time keeps a partial block pending across calls; 63, 64 and 65 land just before,
    // on and just after the 64-byte block boundary.
    for (const std::size_t piece : kPieceSizes) {
        const std::vector<std::string> digests = Md5OfMessages(m_messages, m_kernel, piece);
        ASSERT_EQ(digests.size(), expected.size());
        for (std::size_t i = 0; i < digests.size(); ++i)
            EXPECT_EQ(digests[i], expected[i])
                << "message " << i << " of " << m_messages[i].size() << " bytes, pieces of " << piece;
    }
}

TEST_P(MultiMd5Test, shouldMatchMd5sum)
{
    const std::vector<std::string>& expected = Md5sumDigests(std::get<1>(GetParam()), m_messages);
    const std::vector<std::string> digests = Md5OfMessages(m_messages, m_kernel);
    ASSERT_EQ(digests.size(), expected.size());
    for (std::size_t i = 0; i < digests.size(); ++i)
        EXPECT_EQ(digests[i], expected[i]) << "message " << i << " of " << m_messages[i].size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(LaneMixes, MultiMd5Test,
                         testing::Combine(testing::ValuesIn(kKernelNames), testing::ValuesIn(kLaneMixes)),
                         [](const testing::TestParamInfo<MultiMd5Test::ParamType>& info) {
                             // A name such as "avx2_paddingBoundaries"; kernel and mix names use
                             // only letters and digits, as test names require.
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// A lane restarted in the middle of a message (a file read once more) gives the digest of the
// new message alone, and so does a lane whose message was dropped.
TEST(MultiMd5Lanes, shouldForgetAMessageThatIsBegunAgainOrAbandoned)
{
    for (const md5::LaneKernel& kernel : md5::SupportedLaneKernels()) {
        MultiMd5 md5(kernel);
        const std::vector<std::uint8_t> first = Bytes(1000, 7);
        const std::vector<std::uint8_t> second = Bytes(300, 8);
        for (std::size_t lane = 0; lane < md5.Width(); ++lane) {
            md5.Begin(lane);
            // 130 bytes are two whole blocks and two bytes more, so every lane is in the middle of
            // a message before the Run.
            md5.Feed(lane, first.data(), 130);
        }
        md5.Run();
        // Beginning lane 0 again must drop the 130 bytes and the state already built from them.
        md5.Begin(0);
        md5.Feed(0, second.data(), second.size());
        md5.End(0);
        for (std::size_t lane = 1; lane < md5.Width(); ++lane)
            md5.Abandon(lane);
        md5.Run();
        ASSERT_EQ(md5.StateOf(0), MultiMd5::Lane::Done) << kernel.name;
        EXPECT_EQ(md5.TakeDigest(0), ScalarDigest(second)) << kernel.name;
        // Taking the digest returns the lane to Free.
        EXPECT_EQ(md5.StateOf(0), MultiMd5::Lane::Free) << kernel.name;
    }
}

// The dispatch offers the scalar kernel everywhere and picks the widest of those it offers.
TEST(MultiMd5Lanes, shouldPickTheWidestKernelTheProcessorRuns)
{
    const std::vector<md5::LaneKernel> kernels = md5::SupportedLaneKernels();
    ASSERT_FALSE(kernels.empty());
    // The scalar kernel comes first and has one lane.
    EXPECT_EQ(kernels.front().width, 1u);
    std::size_t widest = 0;
    for (const md5::LaneKernel& kernel : kernels)
        widest = std::max(widest, kernel.width);
    EXPECT_EQ(md5::BestLaneKernel().width, widest);
#if defined(__x86_64__)
    // The kernel list must match the processor's reported features exactly, in both directions.
    EXPECT_EQ(KernelNamed("sse2").has_value(), __builtin_cpu_supports("sse2") != 0);
    EXPECT_EQ(KernelNamed("avx2").has_value(), __builtin_cpu_supports("avx2") != 0);
    EXPECT_EQ(KernelNamed("avx512").has_value(), __builtin_cpu_supports("avx512f") != 0);
    EXPECT_EQ(KernelNamed("avx512x2").has_value(), __builtin_cpu_supports("avx512f") != 0);
#endif
}

// Of kernels of one width the later instruction set is the faster: AVX-512's sixteen lanes, where
// the processor has them, rather than AVX2's two groups of eight.
TEST(MultiMd5Lanes, shouldPickTheFastestOfTheNarrowestKernelsThatHoldTheMessages)
{
    const std::vector<md5::LaneKernel> kernels = md5::SupportedLaneKernels();
    for (std::size_t messages = 0; messages <= 2 * md5::kMaxLanes; ++messages) {
        const md5::LaneKernel picked = md5::LaneKernelFor(messages);
        std::optional<md5::LaneKernel> want;
        for (const md5::LaneKernel& kernel : kernels) {
            // Keeps the narrowest kernel that holds all the messages; with "<=", a later kernel of
            // equal width wins. With 16 messages, where avx2x2 and avx512 both hold 16 lanes,
            // avx512 comes later and is chosen. With 0 messages every kernel qualifies, so the
            // scalar kernel is chosen.
            if (kernel.width >= messages && (!want || kernel.width <= want->width))
                want = kernel;
        }
        if (!want)
            want = kernels.back();
        EXPECT_STREQ(picked.name, want->name) << messages << " messages";
    }
    EXPECT_EQ(md5::LaneKernelFor(1).width, 1u);
    EXPECT_STREQ(md5::LaneKernelFor(md5::kMaxLanes + 1).name, md5::BestLaneKernel().name);
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f")) {
        EXPECT_STREQ(md5::LaneKernelFor(16).name, "avx512");
        EXPECT_STREQ(md5::BestLaneKernel().name, "avx512x2");
    }
#endif
}

}  // namespace
