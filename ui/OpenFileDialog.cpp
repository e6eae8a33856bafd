/*
 * Runs the add-file and add-folder dialogs, or takes a test's preset answer instead, then records
 * the chosen location with LastFolder. Each public call goes through a private Ask function, which
 * checks two function-local slots before showing anything: a queued file list, then a
 * single-answer seam that both dialogs share. Only a non-empty or non-cancelled answer is
 * remembered, so a cancel leaves the last folder as it was.
 */
#include "ui/OpenFileDialog.h"

#include "ui/DialogAnswerSeam.h"
#include "ui/FileDialogDetails.h"
#include "ui/LastFolder.h"

#include <QFileDialog>
#include <QWidget>

#include <utility>

namespace {

DialogAnswerSeam& NextAnswer()
{
    static DialogAnswerSeam seam;
    return seam;
}

std::optional<QStringList>& NextFiles()
{
    static std::optional<QStringList> files;
    return files;
}

}  // namespace

QStringList OpenFileDialog::GetOpenFileNames(QWidget* owner)
{
    const QStringList chosen = AskForFiles(owner);
    // The first of the chosen files decides the folder remembered.
    if (!chosen.isEmpty())
        LastFolder::RememberFile(chosen.first());
    return chosen;
}

std::optional<QString> OpenFileDialog::GetExistingDirectory(QWidget* owner)
{
    std::optional<QString> chosen = AskForFolder(owner);
    if (chosen)
        LastFolder::RememberFolder(*chosen);
    return chosen;
}

QStringList OpenFileDialog::AskForFiles(QWidget* owner)
{
    // The exchange empties the slot as it is read, so a queued list answers one dialog only; it is
    // checked before the single-answer seam.
    if (std::optional<QStringList> files = std::exchange(NextFiles(), std::nullopt))
        return *files;
    // An answer from the seam with no path inside gives an empty list, the same result as a
    // cancel.
    if (std::optional<std::optional<QString>> next = NextAnswer().Take())
        return *next ? QStringList{**next} : QStringList();

    // Parented to the owner's top-level window rather than the widget, so the modal dialog sits
    // over the whole window; with no owner it has no parent.
    QFileDialog dialog(owner != nullptr ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("addFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // The pattern is "*", not "*.*": names without a dot are common here and "*.*" would hide them.
    // The title keeps its familiar wording; the pattern itself stays out of sight.
    dialog.setNameFilter(QStringLiteral("全て(*.*) (*)"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    return RunInLastFolderForAll(dialog);
}

std::optional<QString> OpenFileDialog::AskForFolder(QWidget* owner)
{
    // The same seam as the file dialog, so one preset answer goes to whichever dialog opens first.
    if (std::optional<std::optional<QString>> next = NextAnswer().Take())
        return std::move(*next);

    QFileDialog dialog(owner != nullptr ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("addFolderDialog"));
    dialog.setWindowTitle(QStringLiteral("追加するフォルダーを選択"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return RunInLastFolder(dialog);
}

void OpenFileDialog::SetNextAnswerForTesting(std::optional<QString> answer)
{
    NextAnswer().Set(std::move(answer));
}

void OpenFileDialog::SetNextFilesForTesting(const QStringList& files)
{
    NextFiles() = files;
}
