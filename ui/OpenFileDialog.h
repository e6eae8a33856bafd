#pragma once

#include <QString>

#include <optional>

class QWidget;

// The file-open dialog of "ファイル追加": one existing file, every file shown.
class OpenFileDialog {
public:
    // Runs the dialog modally over the owner's window. The chosen file's absolute path, or nothing
    // when the user cancels.
    [[nodiscard]] static std::optional<QString> GetOpenFileName(QWidget* owner);

    // Tests only: the next GetOpenFileName() returns this answer at once, without a dialog
    // (std::nullopt answers as a cancel). Used once, then the real dialog returns.
    static void SetNextAnswerForTesting(std::optional<QString> answer);
};
