#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The version table compiled into the program's resources, read the way a program reads its own
// version resource: the table can be absent or unreadable, it can lack its translation list, and
// a string table can lack a value. Each of these is a separate failure, so callers keep one step
// per failure.
//
// The table is a JSON document:
//   "VarFileInfo": { "Translation": [ { "Language": 1041, "CodePage": 1200 }, ... ] }
//   "StringFileInfo": { "041104b0": { "ProductVersion": "1.0.1.100", ... }, ... }
class VersionInfo {
public:
    // Where the program's own table sits among its resources.
    static constexpr QStringView kResourcePath = u":/version/quillet-version.json";

    // One entry of the translation list: the language and code page a string table is written for.
    struct Translation {
        std::uint16_t language = 0;
        std::uint16_t codePage = 0;

        friend bool operator==(const Translation&, const Translation&) = default;
    };

    // The table at path (a resource path or a file path); nullopt when there is none there or it
    // is not a table.
    [[nodiscard]] static std::optional<VersionInfo> Load(const QString& path);

    // The block "\VarFileInfo\Translation": empty when the table has none, when it is empty or when
    // one of its entries is not a pair of 16-bit numbers.
    [[nodiscard]] std::vector<Translation> QueryTranslations() const;

    // A string by its block path "\StringFileInfo\<language and code page>\<name>", matched
    // exactly; nullopt when there is no such string.
    [[nodiscard]] std::optional<QString> QueryString(QStringView subBlock) const;

private:
    explicit VersionInfo(QJsonObject root) : m_root(std::move(root)) {}

    QJsonObject m_root;
};
