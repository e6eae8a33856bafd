#pragma once

#include <QString>

// The text that "１行COPY" puts on the clipboard: "FILE:<path>\r\nMD5:<checksum>\r\n".
[[nodiscard]] QString FormatCopyLineText(const QString& path, const QString& checksumText);

// Places the text on the clipboard as plain Unicode text. False for an empty text, or when there is
// no clipboard to place it on; the clipboard then keeps what it held.
[[nodiscard]] bool CopyToClipboard(const QString& text);
