/*
 * Builds and runs the modal file dialogs of the checksum-file commands and remembers the folder of
 * each chosen file; tests can answer the next dialog without showing it.
 */
#include "ui/ChecksumFileDialog.h"

#include "engine/DigestKind.h"
#include "ui/DialogAnswerSeam.h"
#include "ui/FileDialogDetails.h"
#include "ui/LastFolder.h"

#include <QFileDialog>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace {

DialogAnswerSeam& NextAnswer()
{
    // One seam stands behind all three dialogs, so whichever dialog runs next takes an answer set
    // for testing.
    static DialogAnswerSeam seam;
    return seam;
}

// The bare * also matches names without an extension.
const QString kAllFiles = QStringLiteral("全て(*.*) (*)");

// The names the tools give their checksum files: each digest's extension (x.sha256), the names in
// capitals (MD5SUMS, SHA256SUMS), and the .txt that many downloads use (SHA256SUMS.txt). The file
// dialog matches them in any case.
QString ChecksumFilesFilter()
{
    // Each digest's pattern from the table, then *SUMS and *.txt, joined by spaces into one
    // filter.
    QStringList patterns;
    for (const DigestFacts& digest : kDigestTable)
        patterns << QString::fromUtf16(digest.filterPattern.data(),
                                       static_cast<qsizetype>(digest.filterPattern.size()));
    patterns << QStringLiteral("*SUMS") << QStringLiteral("*.txt");
    return QStringLiteral("チェックサムファイル (%1)").arg(patterns.join(u' '));
}

std::optional<QString> Run(QFileDialog& dialog)
{
    std::optional<QString> chosen = RunInLastFolder(dialog);
    // Only a chosen file updates the remembered folder; a cancel leaves it as it was.
    if (chosen)
        LastFolder::RememberFile(*chosen);
    return chosen;
}

// A save dialog over the owner's window, proposing the file name; asks before a file is replaced.
std::optional<QString> RunSaveDialog(QWidget* owner, const QString& objectName, const QString& suffix,
                                     const QString& fileName, const QString& filter)
{
    // The outer optional says whether a test answer is waiting; the inner one is that answer,
    // where nullopt acts as a cancel.
    if (std::optional<std::optional<QString>> next = NextAnswer().Take())
        return std::move(*next);
    // The dialog is parented to the owner's top-level window, or to none when there is no owner.
    QFileDialog dialog(owner != nullptr ? owner->window() : nullptr);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // QFileDialog adds this suffix to a typed name that has none.
    dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(LastFolder::Get());
    dialog.selectFile(fileName);
    dialog.setNameFilters({filter, kAllFiles});
    return Run(dialog);
}

}  // namespace

std::optional<QString> ChecksumFileDialog::GetSaveFileName(QWidget* owner)
{
    return RunSaveDialog(owner, QStringLiteral("saveChecksumFileDialog"), QStringLiteral("md5"),
                         QString::fromUtf16(kDefaultFileName),
                         QStringLiteral("MD5 チェックサムファイル (*.md5 *.MD5 MD5SUMS md5sums)"));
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
    dialog.setNameFilters({ChecksumFilesFilter(), kAllFiles});
    return Run(dialog);
}

std::optional<QString> ChecksumFileDialog::GetListSaveFileName(QWidget* owner)
{
    return RunSaveDialog(owner, QStringLiteral("saveListDialog"), QStringLiteral("txt"), QStringLiteral("検証結果.txt"),
                         QStringLiteral("テキストファイル (*.txt)"));
}

void ChecksumFileDialog::SetNextAnswerForTesting(std::optional<QString> answer)
{
    NextAnswer().Set(std::move(answer));
}
