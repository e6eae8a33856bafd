#pragma once

#include "platform/VersionInfo.h"

#include <QString>

// The version text "Ver.:<product version>" from the program's version table, built once per
// process: after a successful read every later call gives the stored text without reading again.
// Where there is no table, or it has no translation list, the text is empty and the next call
// tries again. A table without a product version gives "Ver.:" and counts as read. At most 255
// characters.
[[nodiscard]] QString GetVersionText();

// Tests only: forgets the stored text and reads the table at tablePath from the next call on.
void ResetVersionTextForTesting(const QString& tablePath = VersionInfo::kResourcePath.toString());
