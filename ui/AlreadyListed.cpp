/*
 * Separates candidate paths into those to add and those left out, then tells the user about the
 * left-out ones in one message.
 */
#include "ui/AlreadyListed.h"

#include "messages/DisplayName.h"
#include "ui/MessageService.h"

#include <QSet>

AlreadyListed AlreadyListed::Separate(const std::vector<QString>& listed, const std::vector<QString>& candidates)
{
    QSet<QString> seen(listed.begin(), listed.end());
    AlreadyListed result;
    for (const QString& path : candidates) {
        if (seen.contains(path)) {
            result.m_leftOut << path;
            continue;
        }
        // Keeping each added path in the set leaves out a later repeat in the same candidates:
        // with b listed, candidates a, b, a give m_toAdd {a} and m_leftOut {b, a}.
        seen.insert(path);
        result.m_toAdd.push_back(path);
    }
    return result;
}

void AlreadyListed::Report(const QStringList& leftOut)
{
    if (leftOut.isEmpty())
        return;
    QStringList names;
    for (const QString& path : leftOut)
        names << DisplayFileName(path);
    MessageService::ShowMessageBox(
        QMessageBox::Information,
        QStringLiteral("%1 件のファイルは一覧にすでにあるため、追加していません。").arg(leftOut.size()),
        names.join(u'\n'));
}
