#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;

// Qt's own file dialog writes sizes and dates in the system's locale ("1 bytes", "17 Dec" under
// C.UTF-8, the locale of a headless start and of many desktops) whatever language its labels
// speak. This gives the dialog's list Japanese sizes and dates, like the rest of the window. The
// dialog owns what is added.
void ShowJapaneseDetails(QFileDialog& dialog);

// Runs the dialog modally, opened in the folder last used (LastFolder) and with Japanese details;
// its choices, none when the user cancels.
[[nodiscard]] QStringList RunInLastFolderForAll(QFileDialog& dialog);
// The same for a dialog of one choice, or nothing.
[[nodiscard]] std::optional<QString> RunInLastFolder(QFileDialog& dialog);
