#pragma once

#include <QString>

#include <cstdint>
#include <string>

class CFile;
struct CFileStatus;
struct ReadMonitor;

// The MD5 message digest of RFC 1321, fed in pieces of any size, rendered as 32 lower-case
// hexadecimal digits. One object serves one message: construct, Update any number of times,
// Final once.
class CMD5Checksum {
public:
    CMD5Checksum() = default;

    void Update(const std::uint8_t* input, std::uint32_t length);
    [[nodiscard]] std::string Final();

    // The checksum text of a file's bytes. Throws CFileException when the file cannot be opened
    // or read; the file is closed again on every way out.
    [[nodiscard]] static std::string ChecksumFile(const QString& path);
    // The checksum text of the bytes from the file's position to its end.
    [[nodiscard]] static std::string ChecksumOpenFile(CFile& file);
    // The checksum text of the whole open file as it stood in one state: when its size or last-write
    // time differs after the read from its status at open, the file is read once more; when it
    // changes again, CFileException(changedWhileRead) names it and no text exists. With a monitor,
    // the bytes read are counted there, and a cancel ends the read with CFileException(cancelled).
    // statusAfter, when given, receives the file's status after the read that counted.
    [[nodiscard]] static std::string ChecksumUnchangingFile(CFile& file, const QString& path,
                                                            ReadMonitor* monitor = nullptr,
                                                            CFileStatus* statusAfter = nullptr);

private:
    void Transform(const std::uint8_t* block);
    // Transform over count consecutive blocks, as one pass.
    void TransformBlocks(const std::uint8_t* blocks, std::uint32_t count);

    std::uint8_t m_buffer[64] = {};
    std::uint32_t m_bitCount[2] = {0, 0};
    // RFC 1321, section 3.3: the initial chaining words A, B, C, D.
    std::uint32_t m_state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
};
