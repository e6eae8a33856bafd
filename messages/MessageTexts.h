#pragma once

#include "platform/CFileException.h"

#include <QString>

#include <optional>
#include <vector>

// What the program tells the user of files and of its list, in Japanese. Pure functions of Qt Core,
// so that the texts are tested without a display.

// What went wrong with which file.
[[nodiscard]] QString FileErrorText(const CFileException& error);
// One line per error, for a message's detail area.
[[nodiscard]] QString FileErrorLines(const std::vector<CFileException>& errors);

// The head of the message after a folder's files were added: how many were not added, and why
// (a name the list cannot keep, or a file that could not be read); FileErrorLines names them.
[[nodiscard]] QString NotAddedText(const std::vector<CFileException>& errors);

enum class SettingsAccess { Read, Write };
// What went wrong with the settings file itself.
[[nodiscard]] QString SettingsFileErrorText(const CFileException& error, SettingsAccess access);
// The one message at start-up: a settings file that could not be read, a list that another
// running Quillet holds, how many listed files could not be read (FileErrorLines names them in
// the detail area). Empty when all is well.
[[nodiscard]] QString StartupMessageText(const std::optional<CFileException>& settingsLoadError, bool heldElsewhere,
                                         const std::vector<CFileException>& unreadable);
// The message for a list that could not be saved at exit.
[[nodiscard]] QString SaveFailureText(const CFileException& error);
// The message at exit when the settings file could not be read at start-up and so was not saved.
[[nodiscard]] QString SaveRefusedText(const CFileException& loadError);
