#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

// The message digests that checksum files and the clipboard comparison know. MD5 is the program's
// own; the others come from OpenSSL's libcrypto, which uses the processor's SHA instructions.
enum class DigestKind { Md5, Sha1, Sha224, Sha256, Sha384, Sha512, Blake2b512 };

inline constexpr DigestKind kAllDigestKinds[] = {DigestKind::Md5,       DigestKind::Sha1,   DigestKind::Sha224,
                                                 DigestKind::Sha256,    DigestKind::Sha384, DigestKind::Sha512,
                                                 DigestKind::Blake2b512};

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
