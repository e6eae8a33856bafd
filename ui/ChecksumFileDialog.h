#pragma once

#include <QString>

#include <optional>

class QWidget;

// The file dialogs of the checksum-file commands: one to save a checksum file (proposing
// "Quillet.md5"), one to open an existing one, and one to save the result of a check as text.
class ChecksumFileDialog {
public:
    static constexpr const char16_t* kDefaultFileName = u"Quillet.md5";

    // Runs the save dialog modally over the owner's window; asks before an existing file is
    // replaced. The chosen path, or nothing when the user cancels.
    [[nodiscard]] static std::optional<QString> GetSaveFileName(QWidget* owner);
    // Runs the open dialog modally over the owner's window. The chosen existing file, or nothing.
    [[nodiscard]] static std::optional<QString> GetOpenFileName(QWidget* owner);
    // Runs a save dialog for the list of a check's lines that did not match, as text (proposing
    // "検証結果.txt"); asks before an existing file is replaced.
    [[nodiscard]] static std::optional<QString> GetListSaveFileName(QWidget* owner);

    // Tests only: the next of the dialogs returns this answer at once, without showing itself
    // (std::nullopt answers as a cancel). Used once, then the real dialogs return.
    static void SetNextAnswerForTesting(std::optional<QString> answer);
};
