#pragma once

#include <QString>
#include <QStringView>

// The program's string table in its resources: numbered texts, looked up by number. The table is a
// JSON object whose keys are the numbers written in decimal.
class StringTable {
public:
    // Where the program's own table sits among its resources.
    static constexpr QStringView kResourcePath = u":/strings/strings.json";

    // String id of the table at path (a resource path or a file path). A missing table, a missing
    // string and an empty string all give the empty text, so callers treat them alike.
    [[nodiscard]] static QString LoadString(int id, const QString& path);
};
