#include "ui/ChecksumFileDialog.h"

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

const QString kAllFiles = QStringLiteral("全て(*.*) (*)");

std::optional<QString> Run(QFileDialog& dialog)
{
    std::optional<QString> chosen = RunInLastFolder(dialog);
    if (chosen)
        LastFolder::RememberFile(*chosen);
    return chosen;
}

}  // namespace

std::optional<QString> ChecksumFileDialog::GetSaveFileName(QWidget* owner)
{
    if (std::optional<std::optional<QString>> next = NextAnswer().Take())
        return std::move(*next);
    QFileDialog dialog(owner != nullptr ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("saveChecksumFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("md5"));
    dialog.setDirectory(LastFolder::Get());
    dialog.selectFile(QString::fromUtf16(kDefaultFileName));
    dialog.setNameFilters({QStringLiteral("MD5 チェックサムファイル (*.md5 *.MD5 MD5SUMS md5sums)"), kAllFiles});
    return Run(dialog);
}

std::optional<QString> ChecksumFileDialog::GetOpenFileName(QWidget* owner)
{
    if (std::optional<std::optional<QString>> next = NextAnswer().Take())
        return std::move(*next);
    QFileDialog dialog(owner != nullptr ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("openChecksumFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowTitle(QStringLiteral("検証するチェックサムファイルを開く"));
    // The names the tools give their checksum files (MD5SUMS, SHA256SUMS.txt, x.sha256, B2SUMS, ...)
    // and the .txt that many downloads use; the file dialog matches them in any case.
    dialog.setNameFilters({QStringLiteral("チェックサムファイル (*.md5 *.txt *SUMS *.sha1 *.sha224 *.sha256 *.sha384 "
                                          "*.sha512 *.b2)"),
                           kAllFiles});
    return Run(dialog);
}

void ChecksumFileDialog::SetNextAnswerForTesting(std::optional<QString> answer)
{
    NextAnswer().Set(std::move(answer));
}
