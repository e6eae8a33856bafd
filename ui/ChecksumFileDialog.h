#pragma once

#include <QString>

#include <optional>

class QWidget;

// The file dialogs of the checksum-file commands: one to save a checksum file (proposing
// "Quillet.md5"), one to open an existing one.
class ChecksumFileDialog {
public:
    static constexpr const char16_t* kDefaultFileName = u"Quillet.md5";

    // Runs the save dialog modally over the owner's window; asks before an existing file is
    // replaced. The chosen path, or nothing when the user cancels.
    [[nodiscard]] static std::optional<QString> GetSaveFileName(QWidget* owner);
    // Runs the open dialog modally over the owner's window. The chosen existing file, or nothing.
    [[nodiscard]] static std::optional<QString> GetOpenFileName(QWidget* owner);

    // Tests only: the next of the two dialogs returns this answer at once, without showing itself
    // (std::nullopt answers as a cancel). Used once, then the real dialogs return.
    static void SetNextAnswerForTesting(std::optional<QString> answer);
};
