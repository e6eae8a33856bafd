#pragma once

#include "engine/DigestKind.h"

#include <QString>

#include <vector>

// A digest of a file, as hexadecimal digits.
struct FileDigestText {
    DigestKind kind = DigestKind::Md5;
    QString hex;
};

struct DigestComparison {
    bool same = false;
    QString verdict;  // for people: 一致 or 不一致 with the name of the digest that matched, else of every one
};

// The digest copied from elsewhere against the file's digests of the same length (two for 128
// digits: SHA-512 and BLAKE2b-512), without regard to case. The same when any of them equals it;
// the verdict names that one, or every one compared when none does.
[[nodiscard]] DigestComparison CompareDigests(const QString& copied, const std::vector<FileDigestText>& digests);
