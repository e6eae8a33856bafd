#include "store/ChecksumList.h"

#include "platform/IniFile.h"
#include "platform/IniFileIo.h"
#include "platform/WholeFileWrite.h"
#include "store/SettingsListing.h"

#include <QStringView>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The number i for which "ITEM%d" names this section, if there is one. A hand-written number may
// lie far beyond any list's size; only the sections that exist become records.
std::optional<std::uint64_t> ItemIndex(QStringView name)
{
    constexpr qsizetype kPrefix = 4;
    if (name.size() <= kPrefix || !name.startsWith(u"ITEM", Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = name.sliced(kPrefix);
    if (digits.size() > 1 && digits.front() == u'0')
        return std::nullopt;
    const LeadingDecimal number = ReadLeadingDecimal(digits);
    if (number.digits != digits.size() || number.overflowed)
        return std::nullopt;
    return number.value;
}

// The paths of the "ITEM%d" sections that the count covers, in ascending order of their number.
// A number below the count without a section would give a record with an empty path, which the
// refresh after every load drops; leaving it out gives the same list, and a count of billions
// written by hand costs nothing.
std::vector<QString> StoredPaths(const IniFile& ini, std::uint64_t count)
{
    std::vector<std::pair<std::uint64_t, QString>> found;
    for (auto& [name, path] : ini.SectionsWithValueOf(listing::kPathKey)) {
        const std::optional<std::uint64_t> index = ItemIndex(name);
        if (index && *index < count)
            found.emplace_back(*index, std::move(path).value_or(QString()));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QString> paths;
    paths.reserve(found.size());
    for (auto& entry : found)
        paths.push_back(std::move(entry.second));
    return paths;
}

} // namespace

ChecksumList::ChecksumList(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

void ChecksumList::LoadSettings()
{
    IniFile ini;
    try {
        ini = ReadIniFile(m_settingsFile);
    } catch (const CFileException& error) {
        m_settingsLoadError = error;
        throw;
    }
    m_settingsHoldRawBytes = ini.CanHoldRawBytes();
    const std::uint64_t count = ini.GetUnsigned(listing::kSystemSection, listing::kCountKey, 0);
    const std::vector<QString> paths = StoredPaths(ini, count);

    // Room first, so that the list either gains every record or none.
    m_items.reserve(m_items.size() + paths.size());
    for (const QString& path : paths)
        m_items.emplace_back(path);
}

void ChecksumList::SaveSettings() const
{
    // The file is read again rather than kept from the load, so that lines written by anyone
    // else in the meantime survive, and so does the content of a file this list never loaded.
    if (m_settingsLoadError)
        throw *m_settingsLoadError;
    const QString& path = m_settingsFile;
    const QByteArray old = ReadIniFileBytes(path);
    // A file as the program writes it (the usual case) is rewritten in one pass over its bytes,
    // which a list of a million paths needs: building the whole document costs seconds and
    // hundreds of bytes per path.
    std::optional<QByteArray> bytes = RewriteOwnListing(old, m_items);
    if (!bytes) {
        IniFile document = ParseIniFile(old, path);
        try {
            bytes = RewriteListing(std::move(document), m_items);
        } catch (const std::invalid_argument&) {
            // Only a loaded path gets here: a UTF-16 file may hold a lone surrogate that stands for
            // a byte that is not UTF-8, which it cannot be given back as, just as AddPath refuses one.
            throw CFileException(CFileException::badPath, EILSEQ, path);
        }
    }
    WriteWholeFile(path, *bytes);
}
