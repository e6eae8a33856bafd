// Fuzz target: messages of any lengths and contents hashed side by side, each lane's digest against
// the scalar digest of the same bytes, with every kernel the processor runs. The first byte picks
// the size of the pieces the messages are fed in; then each message is two bytes of length (little
// endian, up to 4,095) and that many of the following bytes (fewer where the input ends first).

#include "FuzzSupport.h"

#include "engine/CMD5Checksum.h"
#include "engine/Md5LaneKernel.h"
#include "engine/MultiMd5.h"
#include "tests/support/Md5OfMessages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// 0 feeds each message whole.
constexpr std::size_t kPieceSizes[] = {0, 1, 3, 55, 64, 65, 200, 1000};

std::vector<std::vector<std::uint8_t>> MessagesIn(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::vector<std::uint8_t>> messages;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t length = (data[at] | data[at + 1] << 8) & 0x0FFF;
        at += 2;
        const std::size_t taken = std::min(length, size - at);
        messages.emplace_back(data + at, data + at + taken);
        at += taken;
    }
    return messages;
}

std::string ScalarDigest(const std::vector<std::uint8_t>& message)
{
    CMD5Checksum md5;
    md5.Update(message.data(), static_cast<std::uint32_t>(message.size()));
    return md5.Final();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = kPieceSizes[data[0] % std::size(kPieceSizes)];
    const std::vector<std::vector<std::uint8_t>> messages = MessagesIn(data + 1, size - 1);
    std::vector<std::string> expected;
    for (const auto& message : messages)
        expected.push_back(ScalarDigest(message));
    for (const md5::LaneKernel& kernel : md5::SupportedLaneKernels()) {
        const std::vector<std::string> digests = Md5OfMessages(messages, kernel, piece);
        FUZZ_CHECK(digests.size() == messages.size(), std::string(kernel.name));
        for (std::size_t i = 0; i < messages.size(); ++i) {
            FUZZ_CHECK(digests[i] == expected[i], std::string(kernel.name) + ": message " + std::to_string(i) + " of " +
                                                      std::to_string(messages[i].size()) + " bytes, pieces of " +
                                                      std::to_string(piece) + ": " + digests[i] + " instead of " +
                                                      expected[i]);
        }
    }
    return 0;
}
