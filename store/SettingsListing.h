#pragma once

#include "platform/IniFile.h"
#include "store/ChecksumItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// The settings file's list: the count in [SYSTEM] ITEMCOUNT and record i's path in [ITEMi]
// FILEPATH. A save gives every other line back as it was.
namespace listing {
inline const QString kSystemSection = QStringLiteral("SYSTEM");
inline const QString kCountKey = QStringLiteral("ITEMCOUNT");
inline const QString kPathKey = QStringLiteral("FILEPATH");
} // namespace listing

// The document with the records' values set. Throws std::invalid_argument where the document
// cannot hold a path (IniFile::SetValue).
[[nodiscard]] QByteArray RewriteListing(IniFile document, const std::vector<ChecksumItem>& items);

// The same bytes in one pass, for a file exactly as this program writes it: [SYSTEM] with
// ITEMCOUNT, then [ITEM0], [ITEM1], ... each with FILEPATH alone, values without surrounding
// blanks or quotes, every line ended by CR LF, no byte-order mark (or an empty file). Nothing for
// any other file, or for a path that a line cannot hold: RewriteListing then decides.
[[nodiscard]] std::optional<QByteArray> RewriteOwnListing(QByteArrayView old, const std::vector<ChecksumItem>& items);
