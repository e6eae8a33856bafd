/*
 * Loads a JSON version table from a file or resource and answers translation and string queries
 * against its root object. Load refuses an unopenable file, a parse error and a document that is
 * not an object. The queries then walk nested objects, where a missing level yields an empty
 * result.
 */
#include "platform/VersionInfo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <limits>

namespace {

std::optional<std::uint16_t> ToWord(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range test comes first, since casting an out-of-range double is undefined; the round
    // trip then rejects fractions, e.g. 1041.5 casts to 1041, which differs, so it is refused.
    if (number < 0 || number > std::numeric_limits<std::uint16_t>::max() ||
        number != static_cast<double>(static_cast<std::uint16_t>(number)))
        return std::nullopt;
    return static_cast<std::uint16_t>(number);
}

}  // namespace

std::optional<VersionInfo> VersionInfo::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return VersionInfo(document.object());
}

std::vector<VersionInfo::Translation> VersionInfo::QueryTranslations() const
{
    const QJsonValue list = m_root.value(u"VarFileInfo").toObject().value(u"Translation");
    std::vector<Translation> translations;
    for (const QJsonValue entry : list.toArray()) {
        const QJsonObject pair = entry.toObject();
        const std::optional<std::uint16_t> language = ToWord(pair.value(u"Language"));
        const std::optional<std::uint16_t> codePage = ToWord(pair.value(u"CodePage"));
        // One bad entry discards the whole list, not just that entry.
        if (!language || !codePage)
            return {};
        translations.push_back({*language, *codePage});
    }
    return translations;
}

std::optional<QString> VersionInfo::QueryString(QStringView subBlock) const
{
    // "\StringFileInfo\<key>\<name>" splits into an empty lead and three parts.
    const QList<QStringView> parts = subBlock.split(u'\\');
    if (parts.size() != 4 || !parts[0].isEmpty() || parts[1] != u"StringFileInfo")
        return std::nullopt;
    // toObject on a missing level gives an empty object, so a missing key at any level ends in an
    // undefined value that the string test rejects.
    const QJsonValue value = m_root.value(u"StringFileInfo").toObject().value(parts[2]).toObject().value(parts[3]);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
