/*
 * Builds a JSON version table with one translation and the string table keyed by it, optionally
 * holding ProductVersion.
 */
#include "tests/ui/VersionTable.h"

QByteArray VersionTable(const std::optional<QString>& productVersion)
{
    QString strings = QStringLiteral(R"("FileDescription": "Quillet")");
    if (productVersion) {
        QString escaped = *productVersion;
        // Backslashes are doubled before quotes are escaped, so the backslash added before a quote
        // is not doubled again.
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        strings += QStringLiteral(R"(, "ProductVersion": "%1")").arg(escaped);
    }
    return QStringLiteral(R"({
        "VarFileInfo": { "Translation": [ { "Language": 1041, "CodePage": 1200 } ] },
        "StringFileInfo": { "041104b0": { %1 } }
    })")
        .arg(strings)
        .toUtf8();
}
