#include "store/ChecksumList.h"

#include "platform/DirectoryLock.h"
#include "platform/IniFile.h"
#include "platform/IniFileIo.h"
#include "platform/WholeFileWrite.h"
#include "store/SettingsListing.h"

#include <cerrno>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

ChecksumList::ChecksumList(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

ChecksumList ChecksumList::Open(const QString& settingsFile)
{
    ChecksumList list(settingsFile);
    list.m_settingsLock = std::make_unique<DirectoryLock>(settingsFile.left(settingsFile.lastIndexOf(u'/')));
    // A settings file that exists but cannot be read gives an empty list, not a program that
    // cannot start.
    try {
        list.LoadSettings();
    } catch (const CFileException&) {
        // Not lost: LoadSettings keeps it in m_settingsLoadError, which start-up reports and every
        // save refuses on.
    }
    return list;
}

ChecksumList ChecksumList::OpenToRead(const QString& settingsFile)
{
    ChecksumList list(settingsFile);
    list.LoadSettings();
    return list;
}

std::optional<CFileException> ChecksumList::SaveUnlessHeldElsewhere() const
{
    if (IsHeldElsewhere())
        return std::nullopt;
    try {
        SaveSettings();
    } catch (const CFileException& error) {
        return error;
    }
    return std::nullopt;
}

void ChecksumList::LoadSettings()
{
    std::vector<ChecksumItem> loaded;
    try {
        const QByteArray bytes = ReadIniFileBytes(m_settingsFile);
        // A file as the program writes it (the usual case) is read in one pass over its bytes;
        // the whole document of a list of a million paths would take hundreds of bytes per path.
        if (std::optional<std::vector<ChecksumItem>> own = ReadOwnListing(bytes)) {
            loaded = std::move(*own);
            m_settingsHoldRawBytes = true;
        } else {
            const IniFile document = ParseIniFile(bytes, m_settingsFile);
            m_settingsHoldRawBytes = document.CanHoldRawBytes();
            loaded = ReadListing(document);
        }
    } catch (const CFileException& error) {
        m_settingsLoadError = error;
        throw;
    }

    std::vector<ChecksumItem>& items = ItemsToChange();
    if (items.empty()) {
        items = std::move(loaded);
        return;
    }
    // Room first, so that the list either gains every record or none.
    items.reserve(items.size() + loaded.size());
    std::move(loaded.begin(), loaded.end(), std::back_inserter(items));
}

void ChecksumList::SaveSettings() const
{
    // The file is read again rather than kept from the load, so that lines written by anyone
    // else in the meantime survive, and so does the content of a file this list never loaded.
    if (m_settingsLoadError)
        throw *m_settingsLoadError;
    const QString& path = m_settingsFile;
    QByteArray old = ReadIniFileBytes(path);
    // A file as the program writes it (the usual case) is rewritten in one pass over its bytes,
    // which a list of a million paths needs: building the whole document costs seconds and
    // hundreds of bytes per path.
    std::optional<QByteArray> bytes = RewriteOwnListing(old, *m_items);
    if (!bytes) {
        IniFile document = ParseIniFile(old, path);
        try {
            bytes = RewriteListing(std::move(document), *m_items);
        } catch (const std::invalid_argument&) {
            // Only a loaded path gets here: a UTF-16 file may hold a lone surrogate that stands for
            // a byte that is not UTF-8, which it cannot be given back as, just as an add refuses one.
            throw CFileException(CFileException::badPath, EILSEQ, path);
        }
    }
    WriteWholeFile(path, *bytes);
}
