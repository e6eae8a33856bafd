/*
 * Answers questions about digests by indexing kDigestTable with the enum's value. A compile-time
 * check keeps that indexing sound by requiring the rows to follow kAllDigestKinds in order and
 * count.
 */
#include "engine/DigestKind.h"

#include <algorithm>

namespace {

constexpr bool IsInTheOrderOfDigestKind()
{
    for (std::size_t i = 0; i < std::size(kDigestTable); ++i) {
        if (kDigestTable[i].kind != kAllDigestKinds[i])
            return false;
    }
    return std::size(kDigestTable) == std::size(kAllDigestKinds);
}
static_assert(IsInTheOrderOfDigestKind(), "one row per digest, in the order of DigestKind");

}  // namespace

const DigestFacts& FactsOf(DigestKind kind)
{
    // Indexing by the enum's value is sound only because the static_assert ties row i to the i-th
    // DigestKind.
    return kDigestTable[static_cast<std::size_t>(kind)];
}

QString DigestName(DigestKind kind)
{
    const std::u16string_view name = FactsOf(kind).name;
    return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
}

std::size_t DigestSize(DigestKind kind)
{
    return FactsOf(kind).size;
}

std::vector<DigestKind> DigestsOfHexLength(std::size_t digits)
{
    std::vector<DigestKind> kinds;
    for (const DigestFacts& digest : kDigestTable) {
        // For 128 digits, both the SHA-512 and BLAKE2b-512 rows have size 64, so both are
        // returned, in table order.
        if (2 * digest.size == digits)
            kinds.push_back(digest.kind);
    }
    return kinds;
}

std::vector<std::size_t> DigestHexLengths()
{
    std::vector<std::size_t> lengths;
    for (const DigestFacts& digest : kDigestTable)
        lengths.push_back(2 * digest.size);
    // Sorting before unique removes every duplicate, so the two 64-byte digests give one 128.
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    return lengths;
}
