#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The message of the long-message tests: this line, repeated without end. Its 51 bytes (the
// Japanese in UTF-8, and the line feed) make a period prime to the 64-byte block.
constexpr std::string_view kLine = "Quillet hashes a long message: チェックサム.\n";

// The message's bytes from any position on, for up to kSpan bytes, in a few megabytes of memory:
// one chunk of whole lines, mapped again and again side by side into one stretch of addresses.
class RepeatedLine {
public:
    static constexpr std::uint64_t kSpan = (std::uint64_t{1} << 29) + (1 << 20);

    RepeatedLine();
    ~RepeatedLine();
    RepeatedLine(const RepeatedLine&) = delete;
    RepeatedLine& operator=(const RepeatedLine&) = delete;

    [[nodiscard]] bool IsValid() const { return m_base != nullptr; }
    [[nodiscard]] const std::string& Error() const { return m_error; }
    [[nodiscard]] const std::uint8_t* At(std::uint64_t position) const { return m_base + position % kLine.size(); }

private:
    // Keeps what failed, with the system's reason, for the test to report.
    void Fail(const char* what);

    std::uint8_t* m_base = nullptr;
    std::size_t m_length = 0;
    std::string m_error;
};
