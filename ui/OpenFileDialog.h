#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The dialogs that choose what to add: existing files for "ファイル追加", every file shown, and one
// existing folder for "フォルダーを追加". Both open in the folder last used (LastFolder).
class OpenFileDialog {
public:
    // Runs the dialog modally over the owner's window. The chosen files' absolute paths, none when
    // the user cancels.
    [[nodiscard]] static QStringList GetOpenFileNames(QWidget* owner);
    // One folder's, or nothing.
    [[nodiscard]] static std::optional<QString> GetExistingDirectory(QWidget* owner);

    // Tests only: the next of the two dialogs returns this answer at once, without showing itself
    // (std::nullopt answers as a cancel). Used once, then the real dialogs return.
    static void SetNextAnswerForTesting(std::optional<QString> answer);
    // The same with several files for the file dialog.
    static void SetNextFilesForTesting(const QStringList& files);

private:
    // The answer of the dialog, or of the test's seam, before it is remembered.
    [[nodiscard]] static QStringList AskForFiles(QWidget* owner);
    [[nodiscard]] static std::optional<QString> AskForFolder(QWidget* owner);
};
