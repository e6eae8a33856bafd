/*
 * Gives Qt's own file dialog a proxy model that rewrites the displayed text of the size and date
 * columns, and runs file dialogs from the last folder used. RunInLastFolderForAll sets the start
 * folder, installs the proxy, runs the dialog modally and returns the selection. RunInLastFolder
 * takes the first file of that selection.
 */
#include "ui/FileDialogDetails.h"

#include "ui/LastFolder.h"
#include "ui/ProgressText.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>

namespace {

// The columns of Qt's file list model: name, size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

class JapaneseDetailsModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Any role other than display, a source that is not a file-system model, or an invalid
        // index passes through unchanged.
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        // Folders fall through to the source's own text for the size column.
        if (index.column() == kSizeColumn && !files->isDir(source))
            return FormatByteSize(static_cast<std::uint64_t>(files->size(source)));
        // Every row's date, folders included, is written in the Japanese short format, whatever
        // the system locale.
        if (index.column() == kDateColumn)
            return QLocale(QLocale::Japanese, QLocale::Japan)
                .toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void ShowJapaneseDetails(QFileDialog& dialog)
{
    // The list shows only when the dialog draws its own: a native one has its own texts.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The proxy is parented to the dialog, so it is deleted with the dialog.
    dialog.setProxyModel(new JapaneseDetailsModel(&dialog));
}

QStringList RunInLastFolderForAll(QFileDialog& dialog)
{
    dialog.setDirectory(LastFolder::Get());
    ShowJapaneseDetails(dialog);
    // A cancel, or any result other than Accepted, gives an empty list, which RunInLastFolder
    // turns into nothing.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<QString> RunInLastFolder(QFileDialog& dialog)
{
    const QStringList chosen = RunInLastFolderForAll(dialog);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}
