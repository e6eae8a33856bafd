#pragma once

#include "platform/IniFile.h"
#include "store/ChecksumItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// The settings file's list: the count in [SYSTEM] ITEMCOUNT, record i's path in [ITEMi] FILEPATH and
// what the last read of its file saw in [ITEMi] LASTSEEN (see LastSeenValue.h). A save gives every
// other line back as it was.
namespace listing {
inline const QString kSystemSection = QStringLiteral("SYSTEM");
inline const QString kCountKey = QStringLiteral("ITEMCOUNT");
inline const QString kPathKey = QStringLiteral("FILEPATH");
inline const QString kLastSeenKey = QStringLiteral("LASTSEEN");
}  // namespace listing

// The records that the count covers, in the order of their sections' numbers, each with what was
// last seen of its file where its section holds a value made for its path. A number below the count
// without a section, or a section without a path, gives no record: an empty path names no file, and a
// count of billions written by hand costs nothing.
[[nodiscard]] std::vector<ChecksumItem> ReadListing(const IniFile& document);

// The document with the records' values set: each record's path, and what was last seen of its file;
// a record with nothing seen empties a LASTSEEN that its section holds (it belonged to another
// record). Throws std::invalid_argument where the document cannot hold a path (IniFile::SetValue).
[[nodiscard]] QByteArray RewriteListing(IniFile document, const std::vector<ChecksumItem>& items);

// For a file exactly as this program writes it, both in one pass over its bytes: [SYSTEM] with
// ITEMCOUNT, then [ITEM0], [ITEM1], ... each with FILEPATH and, where it has one, LASTSEEN after it,
// values without surrounding blanks or quotes, every line ended by CR LF, no byte-order mark (or an
// empty file). Nothing for any other file (or, for the save, a path that a line cannot hold): the
// document then decides, with the same result.
[[nodiscard]] std::optional<std::vector<ChecksumItem>> ReadOwnListing(QByteArrayView bytes);
// Where it rewrites the file, the old bytes are released before the new ones are built (a list of
// a million paths takes tens of megabytes each); otherwise they stay as they were.
[[nodiscard]] std::optional<QByteArray> RewriteOwnListing(QByteArray& old, const std::vector<ChecksumItem>& items);
