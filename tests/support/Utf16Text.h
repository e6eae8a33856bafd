#pragma once

#include <QByteArray>
#include <QString>

// The text as UTF-16 little-endian code units after the byte-order mark FF FE, as a settings
// file saved in that encoding holds it.
[[nodiscard]] QByteArray Utf16LeWithMark(const QString& text);
