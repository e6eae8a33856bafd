#include "ui/ChecksumFileDialog.h"

#include "ui/FileDialogDetails.h"
#include "ui/LastFolder.h"

#include <QFileDialog>
#include <QWidget>

#include <utility>

namespace {

// Outer optional: whether an answer is waiting; inner: the answer itself.
std::optional<std::optional<QString>>& NextAnswer()
{
    static std::optional<std::optional<QString>> answer;
    return answer;
}

std::optional<std::optional<QString>> TakeNextAnswer()
{
    return std::exchange(NextAnswer(), std::nullopt);
}

std::optional<QString> Run(QFileDialog& dialog)
{
    dialog.setNameFilters({QStringLiteral("MD5 チェックサムファイル (*.md5 *.MD5 MD5SUMS md5sums)"), QStringLiteral("全て(*.*) (*)")});
    std::optional<QString> chosen = RunInLastFolder(dialog);
    if (chosen)
        LastFolder::RememberFile(*chosen);
    return chosen;
}

}  // namespace

std::optional<QString> ChecksumFileDialog::GetSaveFileName(QWidget* owner)
{
    if (std::optional<std::optional<QString>> next = TakeNextAnswer())
        return std::move(*next);
    QFileDialog dialog(owner != nullptr ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("saveChecksumFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("md5"));
    dialog.setDirectory(LastFolder::Get());
    dialog.selectFile(QString::fromUtf16(kDefaultFileName));
    return Run(dialog);
}

std::optional<QString> ChecksumFileDialog::GetOpenFileName(QWidget* owner)
{
    if (std::optional<std::optional<QString>> next = TakeNextAnswer())
        return std::move(*next);
    QFileDialog dialog(owner != nullptr ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("openChecksumFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

void ChecksumFileDialog::SetNextAnswerForTesting(std::optional<QString> answer)
{
    NextAnswer().emplace(std::move(answer));
}
