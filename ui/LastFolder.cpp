/*
 * One process-wide folder held in a function-local static; while it is empty, Get answers with the
 * home folder.
 */
#include "ui/LastFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString& Folder()
{
    static QString folder;
    return folder;
}

}  // namespace

QString LastFolder::Get()
{
    return Folder().isEmpty() ? QDir::homePath() : Folder();
}

void LastFolder::RememberFile(const QString& file)
{
    Folder() = QFileInfo(file).absolutePath();
}

void LastFolder::RememberFolder(const QString& folder)
{
    // A folder keeps its own absolute path, so "/a/b" stays "/a/b", where RememberFile of "/a/b"
    // would keep "/a".
    Folder() = QFileInfo(folder).absoluteFilePath();
}

void LastFolder::ResetForTesting()
{
    Folder().clear();
}
