#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// Whether the text holds a CR or an LF: a value of one line cannot keep it.
[[nodiscard]] bool HoldsLineBreak(QStringView text);

// The decimal number the text begins with: its value (saturated at the largest value on overflow),
// how many digits it has, and whether it overflowed.
struct LeadingDecimal {
    std::uint64_t value = 0;
    qsizetype digits = 0;
    bool overflowed = false;
};
[[nodiscard]] LeadingDecimal ReadLeadingDecimal(QStringView text);

// A private-profile (INI) document held in memory: parsed once from the file's bytes, queried and
// changed, then serialised once. Section and key names match without regard to case; the first of
// two equal sections or keys is the one that counts. Every line that no change touches is written
// back exactly as it was read, comments, blank lines and order included; only the line ends
// become CR LF.
class IniFile {
public:
    // An empty UTF-8 document, as a file that does not exist yet reads.
    IniFile() = default;

    // Bytes in an encoding that Parse does not read.
    struct UnreadableEncoding : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Reads UTF-16LE when the bytes begin with its byte-order mark, UTF-8 otherwise; byte-order
    // marks repeated after the first are skipped. Bytes that are not UTF-8 are kept exactly (see
    // DecodeFileName). Lines end in LF, CR LF or a lone CR. Throws UnreadableEncoding for UTF-16
    // big-endian, UTF-32 and any other text that holds NUL bytes.
    [[nodiscard]] static IniFile Parse(const QByteArray& bytes);
    // The whole file in the document's encoding, every line ended by CR LF. A byte-order mark is
    // added (or, for UTF-16, repeated) only where the first line would otherwise read as the mark
    // of another encoding.
    [[nodiscard]] QByteArray Serialize() const;

    // Whether a value may hold bytes that are not UTF-8: a UTF-16 file has no way to write them.
    [[nodiscard]] bool CanHoldRawBytes() const { return m_encoding == Encoding::Utf8; }

    // The distinct sections in file order, each spelt as its first occurrence, with its value of
    // the key (nullopt where it has none): one pass, cheaper than looking every section up by name.
    [[nodiscard]] std::vector<std::pair<QString, std::optional<QString>>> SectionsWithValueOf(const QString& key) const;

    // The value without surrounding blanks and without one pair of enclosing double quotes;
    // nullopt when the section or the key is missing.
    [[nodiscard]] std::optional<QString> GetValue(const QString& section, const QString& key) const;
    // The value's leading decimal digits as a number (saturating): 0 when it does not begin with a
    // digit, defaultValue when the section or the key is missing.
    [[nodiscard]] std::uint64_t GetUnsigned(const QString& section, const QString& key,
                                            std::uint64_t defaultValue) const;

    // Replaces the key's value, or adds the key after the last key of its section, or adds the
    // section with the key at the end of the document. A value that reading would change
    // (surrounding blanks, enclosing quotes) is written inside one pair of double quotes, so that
    // GetValue gives it back unchanged. Throws std::invalid_argument for text that a line cannot
    // hold: a line break anywhere, ']' in the section name, '=' in the key, an empty name, bytes that
    // are not UTF-8 where !CanHoldRawBytes(), a NUL in a UTF-8 document.
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Whether SetValue writes the value inside double quotes (surrounding blanks, enclosing quotes).
    [[nodiscard]] static bool IsWrittenInQuotes(QStringView value);

private:
    enum class Encoding {
        Utf8,     // read with or without a byte-order mark, written without one (see Serialize)
        Utf16LE,  // read and written with its byte-order mark
    };

    // Lines are places in m_text, never strings of their own: a file of 100,000 sections then
    // costs a few large allocations instead of hundreds of thousands of small ones.
    struct Line {
        qsizetype textBegin = 0;
        qsizetype textLength = 0;
        // The line's bytes in m_source, for a UTF-8 line that was read and not changed since;
        // otherwise -1, and the line is written from its text.
        qsizetype sourceBegin = -1;
        qsizetype sourceLength = 0;
        // For a "key=value" line, relative to textBegin; valueBegin is -1 for any other line.
        qsizetype keyBegin = 0;
        qsizetype keyLength = 0;
        qsizetype valueBegin = -1;

        [[nodiscard]] bool IsEntry() const { return valueBegin >= 0; }
    };

    struct Section {
        qsizetype nameBegin = 0;  // in m_text
        qsizetype nameLength = 0;
        // The section's lines are m_lines[header..last]; keys added later that cannot join them in
        // order go to added, which is written right after the line insertAfter (its last key, or
        // its header when it has none).
        qsizetype header = 0;
        qsizetype last = 0;
        qsizetype insertAfter = 0;
        std::vector<Line> added;
        qsizetype nextWithSameHash = -1;  // the next distinct name of equal hash
        bool isFirstOfName = true;        // a later section of the same name is never looked up
    };

    [[nodiscard]] QStringView TextOf(const Line& line) const;
    [[nodiscard]] QStringView NameOf(const Section& section) const;
    [[nodiscard]] Line MakeLine(qsizetype textBegin, qsizetype textLength, qsizetype sourceBegin,
                                qsizetype sourceLength) const;
    // Stores the text at the end of m_text and gives the line that refers to it.
    Line AppendLine(QStringView text);
    void AddParsedLine(const Line& line);
    void IndexSection(qsizetype index);
    [[nodiscard]] qsizetype FindSection(QStringView name) const;
    [[nodiscard]] const Line* FindEntry(const Section& section, QStringView key) const;
    [[nodiscard]] Line* FindEntry(Section& section, QStringView key);
    template <typename Visitor>
    void ForEachLineInOrder(Visitor visit) const;

    Encoding m_encoding = Encoding::Utf8;
    QByteArray m_source;        // the bytes read, when UTF-8
    QString m_text;             // the text of every line, read or written, one after another
    std::vector<Line> m_lines;  // in file order; lines before the first section belong to none
    std::vector<Section> m_sections;
    QHash<quint64, qsizetype> m_sectionsByHash;  // case-folded name's hash -> first such section
};
