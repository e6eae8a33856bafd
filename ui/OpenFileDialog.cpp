#include "ui/OpenFileDialog.h"

#include <QFileDialog>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace {

// Outer optional: whether an answer is waiting; inner: the answer itself.
std::optional<std::optional<QString>>& NextAnswer()
{
    static std::optional<std::optional<QString>> answer;
    return answer;
}

}  // namespace

std::optional<QString> OpenFileDialog::GetOpenFileName(QWidget* owner)
{
    if (std::optional<std::optional<QString>>& next = NextAnswer()) {
        std::optional<QString> answer = std::move(*next);
        next.reset();
        return answer;
    }

    QFileDialog dialog(owner != nullptr ? owner->window() : nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The pattern is "*", not "*.*": names without a dot are common here and "*.*" would hide them.
    // The title keeps its familiar wording; the pattern itself stays out of sight.
    dialog.setNameFilter(QStringLiteral("全て(*.*) (*)"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

void OpenFileDialog::SetNextAnswerForTesting(std::optional<QString> answer)
{
    NextAnswer().emplace(std::move(answer));
}
