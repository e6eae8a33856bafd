#pragma once

#include <QByteArray>

#include <string>
#include <vector>

// The digests that GNU md5sum gives for the messages, in order, from a single run of it: an
// independent reference for the file checksum. A failure to run it fails the test and gives no
// digests.
[[nodiscard]] std::vector<std::string> ReferenceMd5(const std::vector<QByteArray>& messages);
