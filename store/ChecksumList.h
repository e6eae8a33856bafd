#pragma once

#include "platform/CFileException.h"
#include "store/ChecksumItem.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The ordered list of checksum records; index i is row i of the pane. The process shares one
// instance, created from the settings file on first use and written back when released.
class ChecksumList {
public:
    [[nodiscard]] int GetCount() const;
    // The record at 0 <= index < GetCount(); valid until the list next changes.
    [[nodiscard]] const ChecksumItem& GetAt(int index) const;

    // Appends a record for the path, computing its status and checksum. Throws CFileException and
    // leaves the list unchanged when the file cannot be read, or when the path holds a line break
    // (badPath, -1), which the settings file could not store.
    void AddPath(const QString& path);
    // Removes the record at index; does nothing for an index outside the list.
    void RemoveAt(int index);
    // Drops the records whose file is gone and recomputes the others in order. Throws at the first
    // file that exists but cannot be read: records before it are refreshed, the rest untouched.
    void Refresh();

    // Appends one record per path stored in the settings file (paths only, no status).
    void LoadSettings();
    // Writes the count and every path to the settings file in one atomic replacement. Throws
    // CFileException naming the file when it cannot be written.
    void SaveSettings() const;

    // The shared list. The first call creates it: load, then refresh. Files that exist but cannot
    // be read stay listed with their path alone; TakeUnreadableAtLoad() gives their errors.
    [[nodiscard]] static ChecksumList* GetInstance();
    // Saves and frees the shared list, if it exists. Returns the save's failure, if any; the list
    // is freed either way.
    [[nodiscard]] static std::optional<CFileException> ReleaseInstance();

    // The errors of the files that were listed but unreadable when the shared list was created,
    // and that of the settings file itself if it existed but could not be read (the list then
    // starts empty); empty after the first call.
    [[nodiscard]] std::vector<CFileException> TakeUnreadableAtLoad();

    // Where the settings file lies: the directory that the source gives when asked, followed by
    // "/Quillet.ini". Set by start-up; until then the directory is empty.
    static void SetSettingsDirectorySource(std::function<QString()> source);
    [[nodiscard]] static QString SettingsFilePath();

private:
    // Refresh's pass. With a sink, a file that exists but cannot be read is kept with its path
    // alone and its error goes to the sink, and the pass goes on; without one, the error stops it.
    void RefreshRecords(std::vector<CFileException>* unreadable);

    std::vector<ChecksumItem> m_items;
    std::vector<CFileException> m_unreadableAtLoad;
};
