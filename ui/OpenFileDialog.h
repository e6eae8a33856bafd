#pragma once

#include <QString>

#include <optional>

class QWidget;

// The dialogs that choose what to add: one existing file for "ファイル追加", every file shown, and
// one existing folder for "フォルダーを追加". Both open in the folder last used (LastFolder).
class OpenFileDialog {
public:
    // Runs the dialog modally over the owner's window. The chosen file's absolute path, or nothing
    // when the user cancels.
    [[nodiscard]] static std::optional<QString> GetOpenFileName(QWidget* owner);
    // The same for a folder.
    [[nodiscard]] static std::optional<QString> GetExistingDirectory(QWidget* owner);

    // Tests only: the next of the two dialogs returns this answer at once, without showing itself
    // (std::nullopt answers as a cancel). Used once, then the real dialogs return.
    static void SetNextAnswerForTesting(std::optional<QString> answer);

private:
    // The answer of the dialog, or of the test's seam, before it is remembered.
    [[nodiscard]] static std::optional<QString> AskForFile(QWidget* owner);
    [[nodiscard]] static std::optional<QString> AskForFolder(QWidget* owner);
};
