#include "engine/DigestKind.h"

#include <array>

namespace {

struct DigestFacts {
    const char16_t* name;
    std::size_t size;
};

// In the order of DigestKind.
constexpr std::array<DigestFacts, std::size(kAllDigestKinds)> kFacts = {{
    {u"MD5", 16},
    {u"SHA-1", 20},
    {u"SHA-224", 28},
    {u"SHA-256", 32},
    {u"SHA-384", 48},
    {u"SHA-512", 64},
    {u"BLAKE2b-512", 64},
}};

const DigestFacts& FactsOf(DigestKind kind)
{
    return kFacts.at(static_cast<std::size_t>(kind));
}

}  // namespace

QString DigestName(DigestKind kind)
{
    return QString::fromUtf16(FactsOf(kind).name);
}

std::size_t DigestSize(DigestKind kind)
{
    return FactsOf(kind).size;
}

std::vector<DigestKind> DigestsOfHexLength(std::size_t digits)
{
    std::vector<DigestKind> kinds;
    for (const DigestKind kind : kAllDigestKinds) {
        if (DigestHexLength(kind) == digits)
            kinds.push_back(kind);
    }
    return kinds;
}
