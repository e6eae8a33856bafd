#include "engine/CMD5Checksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The message of every test here: this line, repeated without end. Its 51 bytes (the Japanese in
// UTF-8, and the line feed) make a period prime to the 64-byte block.
constexpr std::string_view kLine = "Quillet hashes a long message: チェックサム.\n";

// Digests of the message's first N bytes, from GNU md5sum:
//   yes 'Quillet hashes a long message: チェックサム.' | head -c N | md5sum
struct LongDigest {
    std::uint64_t length;
    const char* digest;
};

constexpr std::uint64_t k2To29 = std::uint64_t{1} << 29;
constexpr std::uint64_t k2To32 = std::uint64_t{1} << 32;

// At 2^29 bytes the bit count reaches 2^32: its low word wraps into the high one.
constexpr LongDigest kAround2To29[] = {
    {k2To29 - 1, "ddb85f8fd1e62bbd134cc2dbc992e1f3"},
    {k2To29, "f7db9a2a574c3ca7b5760640702661fd"},
    {k2To29 + 4099, "63866d119d30b6fb7a807efa72324f35"},
};

// At 2^32 bytes the byte count itself no longer fits a word.
constexpr LongDigest kAround2To32[] = {
    {k2To32 - 1, "5e6156e988503d03c4efc7b39617374a"},
    {k2To32, "3bcf8c5548e089c7e7803328c1a8d5cd"},
    {k2To32 + 4099, "4276bf3231a60cb02c67aaf5298c6dc0"},
};

// The message's bytes from any position on, for up to kSpan bytes, in a few megabytes of memory:
// one chunk of whole lines, mapped again and again side by side into one stretch of addresses.
class RepeatedLine {
public:
    static constexpr std::uint64_t kSpan = k2To29 + (1 << 20);

    RepeatedLine();
    ~RepeatedLine();
    RepeatedLine(const RepeatedLine&) = delete;
    RepeatedLine& operator=(const RepeatedLine&) = delete;

    [[nodiscard]] bool IsValid() const { return m_base != nullptr; }
    [[nodiscard]] const std::string& Error() const { return m_error; }
    [[nodiscard]] const std::uint8_t* At(std::uint64_t position) const { return m_base + position % kLine.size(); }

private:
    void Fail(const char* what)
    {
        m_error = std::string(what) + ": " + std::strerror(errno);
    }

    std::uint8_t* m_base = nullptr;
    std::size_t m_length = 0;
    std::string m_error;
};

RepeatedLine::RepeatedLine()
{
    // Whole lines and whole pages, so that every mapping goes on where the one before it ends.
    const std::size_t chunk = kLine.size() * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) * 16;
    const std::size_t count = (kSpan + kLine.size() + chunk - 1) / chunk;
    std::string lines;
    lines.reserve(chunk);
    while (lines.size() < chunk)
        lines += kLine;

    const int fd = ::memfd_create("quillet-md5-line", MFD_CLOEXEC);
    if (fd < 0) {
        Fail("memfd_create");
        return;
    }
    if (::write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
        Fail("write");
        ::close(fd);
        return;
    }
    void* stretch = ::mmap(nullptr, count * chunk, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (stretch == MAP_FAILED) {
        Fail("mmap");
        ::close(fd);
        return;
    }
    auto* base = static_cast<std::uint8_t*>(stretch);
    for (std::size_t i = 0; i < count; ++i) {
        if (::mmap(base + i * chunk, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) {
            Fail("mmap");
            ::munmap(stretch, count * chunk);
            ::close(fd);
            return;
        }
    }
    ::close(fd);
    m_base = base;
    m_length = count * chunk;
}

RepeatedLine::~RepeatedLine()
{
    if (m_base)
        ::munmap(m_base, m_length);
}

// Feeds the message's bytes from `from` up to `to` in pieces of at most `piece` bytes.
void Feed(CMD5Checksum& md5, const RepeatedLine& message, std::uint64_t from, std::uint64_t to, std::uint64_t piece)
{
    while (from < to) {
        const std::uint64_t n = std::min(piece, to - from);
        md5.Update(message.At(from), static_cast<std::uint32_t>(n));
        from += n;
    }
}

// Neither a multiple of the block nor of the line.
constexpr std::uint64_t kMebibytePiece = (1 << 20) + 13;
// Large enough for a single call to carry into the high word of the bit count by itself.
constexpr std::uint64_t kHalfGibibytePiece = k2To29 + 12345;
static_assert(kHalfGibibytePiece + kLine.size() <= RepeatedLine::kSpan);

// Checks the digest at every length of the table, in order, the message fed on from where the last
// length ended in pieces of the given size; the first piece, from the start, may be larger.
void ExpectDigestsAlongTheWay(std::span<const LongDigest> table, std::uint64_t piece, std::uint64_t firstPiece)
{
    const RepeatedLine message;
    ASSERT_TRUE(message.IsValid()) << message.Error();
    CMD5Checksum md5;
    Feed(md5, message, 0, firstPiece, firstPiece);
    std::uint64_t at = firstPiece;
    for (const LongDigest& expected : table) {
        Feed(md5, message, at, expected.length, piece);
        at = expected.length;
        CMD5Checksum ended = md5;
        EXPECT_EQ(ended.Final(), expected.digest) << expected.length << " bytes";
    }
}

TEST(MD5LongMessage, shouldCarryTheBitCountPast2To32Bits)
{
    ExpectDigestsAlongTheWay(kAround2To29, kMebibytePiece, 0);
}

// Starts with a single call of more than 2^29 bytes, which adds length >> 29 to the high word of
// the bit count by itself, and takes the digest there; then goes on in calls of about that size.
TEST(MD5LongMessage, shouldCountPast2To32BytesAfterASingleLargeCall)
{
    const LongDigest& singleCall = kAround2To29[2];
    const LongDigest table[] = {singleCall, kAround2To32[0], kAround2To32[1], kAround2To32[2]};
    ExpectDigestsAlongTheWay(table, kHalfGibibytePiece, singleCall.length);
}

} // namespace
