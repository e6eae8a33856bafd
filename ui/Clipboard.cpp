/*
 * Builds the text of a one-line copy and places text on the application's clipboard, reporting
 * whether it did.
 */
#include "ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

QString FormatCopyLineText(const QString& path, const QString& checksumText)
{
    // Concatenated, not formatted: a path may itself hold '%' and digits.
    return QStringLiteral("FILE:") + path + QStringLiteral("\r\nMD5:") + checksumText + QStringLiteral("\r\n");
}

bool CopyToClipboard(const QString& text)
{
    if (text.isEmpty())
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    // The Clipboard mode names the general clipboard, not the X11 selection.
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}
