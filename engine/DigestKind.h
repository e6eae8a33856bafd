#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// The message digests that checksum files and the clipboard comparison know. MD5 is the program's
// own; the others come from OpenSSL's libcrypto, which uses the processor's SHA instructions.
enum class DigestKind { Md5, Sha1, Sha224, Sha256, Sha384, Sha512, Blake2b512 };

// Everything the program knows of a digest beside its computation (MessageDigest), one row per
// digest: the checksum-file parser, the clipboard comparison and the open dialog's filter are built
// from these rows, so that a new digest is one more row here and one more case there.
struct DigestFacts {
    DigestKind kind = DigestKind::Md5;
    // The name people know the digest by: "MD5", "SHA-256", "BLAKE2b-512".
    std::u16string_view name{};
    // The length of the digest in bytes; its text has two hexadecimal digits per byte.
    std::size_t size = 0;
    // The tag of its lines in the tagged form of the checksum tools: "SHA256 (<name>) = <digits>".
    std::string_view tag{};
    // For a tag that may carry the digest's length in bits, as b2sum writes it ("BLAKE2b-512"): that
    // length after its dash, the only one read; empty for a tag that carries none.
    std::string_view tagLength{};
    // The words the checksum tools name its checksum files by, in lower case, each as a name
    // ("sha256sums", "SHA256SUMS.txt": the word with "sum" or "sums") or an extension ("x.sha256").
    std::array<std::string_view, 3> fileNameWords{};
    // The open dialog's pattern for its checksum files: "*.sha256".
    std::u16string_view filterPattern{};
};

// In the order of DigestKind.
inline constexpr DigestFacts kDigestTable[] = {
    {.kind = DigestKind::Md5,
     .name = u"MD5",
     .size = 16,
     .tag = "MD5",
     .fileNameWords = {"md5"},
     .filterPattern = u"*.md5"},
    {.kind = DigestKind::Sha1,
     .name = u"SHA-1",
     .size = 20,
     .tag = "SHA1",
     .fileNameWords = {"sha1"},
     .filterPattern = u"*.sha1"},
    {.kind = DigestKind::Sha224,
     .name = u"SHA-224",
     .size = 28,
     .tag = "SHA224",
     .fileNameWords = {"sha224"},
     .filterPattern = u"*.sha224"},
    {.kind = DigestKind::Sha256,
     .name = u"SHA-256",
     .size = 32,
     .tag = "SHA256",
     .fileNameWords = {"sha256"},
     .filterPattern = u"*.sha256"},
    {.kind = DigestKind::Sha384,
     .name = u"SHA-384",
     .size = 48,
     .tag = "SHA384",
     .fileNameWords = {"sha384"},
     .filterPattern = u"*.sha384"},
    {.kind = DigestKind::Sha512,
     .name = u"SHA-512",
     .size = 64,
     .tag = "SHA512",
     .fileNameWords = {"sha512"},
     .filterPattern = u"*.sha512"},
    {.kind = DigestKind::Blake2b512,
     .name = u"BLAKE2b-512",
     .size = 64,
     .tag = "BLAKE2b",
     .tagLength = "-512",
     .fileNameWords = {"b2", "blake2", "blake2b"},
     .filterPattern = u"*.b2"},
};

inline constexpr DigestKind kAllDigestKinds[] = {DigestKind::Md5,       DigestKind::Sha1,   DigestKind::Sha224,
                                                 DigestKind::Sha256,    DigestKind::Sha384, DigestKind::Sha512,
                                                 DigestKind::Blake2b512};

// The row of the digest.
[[nodiscard]] const DigestFacts& FactsOf(DigestKind kind);
// The name people know the digest by: "MD5", "SHA-256", "BLAKE2b-512".
[[nodiscard]] QString DigestName(DigestKind kind);
// The length of the digest in bytes.
[[nodiscard]] std::size_t DigestSize(DigestKind kind);
// Hexadecimal digits of the digest written out: two per byte.
[[nodiscard]] inline std::size_t DigestHexLength(DigestKind kind)
{
    return 2 * DigestSize(kind);
}
// Every digest whose text has that many hexadecimal digits, in the order of DigestKind: none for a
// length no digest has, two for 128 (SHA-512 and BLAKE2b-512).
[[nodiscard]] std::vector<DigestKind> DigestsOfHexLength(std::size_t digits);
// The numbers of hexadecimal digits that some digest has, each once, from the fewest.
[[nodiscard]] std::vector<std::size_t> DigestHexLengths();
