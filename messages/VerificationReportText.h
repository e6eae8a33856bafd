#pragma once

#include "checksumfile/ChecksumFileVerification.h"
#include "engine/DigestKind.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The lines of a checksum file's check as the result window shows them, built without a widget.
// Names and lines from the checksum file are cut after 120 characters ("…").

// A text on one line: line breaks show as \n and \r, bytes that are not UTF-8 as \xFF.
[[nodiscard]] QString OneLineText(QStringView text);
// One line per entry that did not match and per line of no known form, merged by line number.
[[nodiscard]] QStringList ProblemLines(const ChecksumFileReport& report);
// The names of the digests, as "MD5, SHA-256".
[[nodiscard]] QString DigestNamesText(const std::vector<DigestKind>& digests);
