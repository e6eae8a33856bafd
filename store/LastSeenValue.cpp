/*
 * Writes and reads the single settings value that records a file's last read: hex digest, size,
 * modified seconds and nanoseconds, calculated seconds, and a path check, separated by single
 * spaces. The check is a prefix of the MD5 of the path's bytes. Reading recomputes it and refuses
 * a value that carries another path's check. Fields walks the value one field at a time, and
 * NextNumber accepts only a field that parses whole as a decimal number.
 */
#include "store/LastSeenValue.h"

#include "engine/CMD5Checksum.h"
#include "engine/HexText.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Both writing and reading cut the MD5 to this many hex digits, so the two stay comparable.
constexpr std::size_t kCheckDigits = 16;

std::string PathCheck(QByteArrayView pathBytes)
{
    CMD5Checksum digest;
    digest.Update(reinterpret_cast<const std::uint8_t*>(pathBytes.data()),
                  static_cast<std::uint32_t>(pathBytes.size()));
    return digest.Final().substr(0, kCheckDigits);
}

// Reads the fields of a value one after another, each ended by a single space or the value's end.
class Fields {
public:
    explicit Fields(std::string_view value) : m_rest(value) {}

    [[nodiscard]] bool AtEnd() const { return m_ended; }

    // The next field, nothing when there is none or it is empty.
    std::optional<std::string_view> Next()
    {
        if (m_ended)
            return std::nullopt;
        // A field ends at the next space. The field with no space after it ends the reader, so a
        // value ending in a space yields one more field, an empty one.
        const std::size_t space = m_rest.find(' ');
        const std::string_view field = m_rest.substr(0, space);
        if (space == std::string_view::npos) {
            m_ended = true;
        } else {
            m_rest.remove_prefix(space + 1);
        }
        // An empty field comes from two spaces in a row or a trailing space; it reads as nothing,
        // which makes ReadLastSeenValue refuse the value.
        if (field.empty())
            return std::nullopt;
        return field;
    }

    // The next field as a whole decimal number (a leading minus only where signed).
    template <typename Number>
    std::optional<Number> NextNumber()
    {
        const std::optional<std::string_view> field = Next();
        Number number{};
        // An absent field is refused before front() is read, and a leading '+' is refused as well.
        if (!field || field->front() == '+')
            return std::nullopt;
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), number);
        // The whole field must parse: "12x" stops at 'x' and leaves end short, and a number out of
        // the type's range sets an error, so both give nothing.
        if (error != std::errc() || end != field->data() + field->size())
            return std::nullopt;
        return number;
    }

private:
    std::string_view m_rest;
    bool m_ended = false;
};

}  // namespace

char* WriteLastSeenValue(const SeenChecksum& seen, QByteArrayView pathBytes, char* out)
{
    const std::string digest = hex::Render(seen.m_digest.data(), seen.m_digest.size());
    std::memcpy(out, digest.data(), digest.size());
    out += digest.size();
    // end limits the numbers to the capacity left after the digest.
    char* const end = out + kLastSeenValueCapacity - digest.size();
    const auto number = [&](auto value) {
        *out++ = ' ';
        out = std::to_chars(out, end, value).ptr;
    };
    number(seen.m_size);
    number(seen.m_modifiedTime.GetTime());
    number(seen.m_modifiedNanoseconds);
    number(seen.m_calculatedTime.GetTime());
    *out++ = ' ';
    // The check is written last, and ReadLastSeenValue requires it to be the final field.
    const std::string check = PathCheck(pathBytes);
    std::memcpy(out, check.data(), check.size());
    return out + check.size();
}

std::optional<SeenChecksum> ReadLastSeenValue(std::string_view value, QByteArrayView pathBytes)
{
    Fields fields(value);
    const std::optional<std::string_view> digestText = fields.Next();
    const std::optional<SeenChecksum::Digest> digest = digestText ? DigestOfText(*digestText) : std::nullopt;
    if (!digest)
        return std::nullopt;
    const std::optional<std::uint64_t> size = fields.NextNumber<std::uint64_t>();
    const std::optional<std::int64_t> modified = fields.NextNumber<std::int64_t>();
    const std::optional<std::int32_t> nanoseconds = fields.NextNumber<std::int32_t>();
    const std::optional<std::int64_t> calculated = fields.NextNumber<std::int64_t>();
    const std::optional<std::string_view> check = fields.Next();
    // Nanoseconds must lie in 0..999999999. AtEnd rejects anything after the check, and the check
    // must equal the one recomputed from these path bytes.
    if (!size || !modified || !nanoseconds || *nanoseconds < 0 || *nanoseconds > 999'999'999 || !calculated || !check ||
        !fields.AtEnd() || *check != PathCheck(pathBytes))
        return std::nullopt;
    SeenChecksum seen;
    seen.m_digest = *digest;
    seen.m_size = *size;
    seen.m_modifiedTime = CTime(*modified);
    seen.m_modifiedNanoseconds = *nanoseconds;
    seen.m_calculatedTime = CTime(*calculated);
    return seen;
}
