#pragma once

#include "checksumfile/ChecksumFileVerification.h"
#include "engine/DigestKind.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The lines of a checksum file's check as the result window shows them, built without a widget.
// Names and lines from the checksum file are cut after 120 characters ("…").

// The line that lists an entry that did not match, and one that lists a line that names no file:
// the line number, the verdict and the name or the line, set apart from the text around it.
[[nodiscard]] QString ProblemLineText(const ChecksumFileProblem& problem);
[[nodiscard]] QString MalformedLineText(const ChecksumFileMalformedLine& malformed);
// The names of the digests, as "MD5, SHA-256".
[[nodiscard]] QString DigestNamesText(const std::vector<DigestKind>& digests);
