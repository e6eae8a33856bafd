/*
 * Reads the JSON table at path and returns the string stored under the decimal id, or empty text
 * on any failure.
 */
#include "platform/StringTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

QString StringTable::LoadString(int id, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.object().value(QString::number(id)).toString();
}
