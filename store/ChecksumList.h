#pragma once

#include "engine/FileChecksum.h"
#include "platform/CFileException.h"
#include "platform/DirectoryLock.h"
#include "store/ChecksumItem.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The ordered list of checksum records; index i is row i of the pane. The application object owns
// the one list of a run and hands it to the window.
class ChecksumList {
public:
    // A list without a settings file, for work that neither loads nor saves one.
    ChecksumList() = default;
    // A list loaded from and saved to this settings file.
    explicit ChecksumList(QString settingsFile);

    [[nodiscard]] int GetCount() const;
    // The record at 0 <= index < GetCount(); valid until the list next changes.
    [[nodiscard]] const ChecksumItem& GetAt(int index) const;
    // The records as they are now, which later changes of the list leave as they are: the list
    // copies its records before it changes them while a snapshot is held, so holding one costs
    // nothing until then.
    [[nodiscard]] std::shared_ptr<const std::vector<ChecksumItem>> Snapshot() const { return m_items; }

    // Removes the record at index; does nothing for an index outside the list.
    void RemoveAt(int index);
    // The records whose last read found no file there, and their removal, which leaves the others
    // in their order; returns how many were removed.
    [[nodiscard]] int CountNotFound() const;
    int RemoveNotFound();

    // The long operations come in two steps, so that only the thread that owns the list touches it:
    // the files are read anywhere (ComputeChecksums over the paths the first step names), and the
    // results are applied here in list order, with the effect of reading the files one after the
    // other.

    // The add of paths in order, the files read several at once: the paths to read (those before the
    // first one the settings file cannot store), then their results, which append a record for each
    // path with its status and checksum, and stop at the first path that cannot be added, with the
    // paths before it added and it and the rest not. Its CFileException is thrown: the file's own
    // when it cannot be read, or the refusal of a path the settings file could not store: a line
    // break in it (badPath, -1), or bytes that are not UTF-8 where the settings file is UTF-16
    // (badPath, EILSEQ).
    struct PendingAdd {
        std::vector<QString> m_toRead;
        std::optional<CFileException> m_refusal;
    };
    [[nodiscard]] PendingAdd PrepareAdd(const QStringList& paths) const;
    void ApplyAdd(const PendingAdd& pending, std::vector<FileChecksum> results);
    // Appends a record for each path whose result is a checksum, in order, and returns the errors of
    // the others: files that could not be read and paths the settings file cannot store. Applied on
    // the owner's thread after ComputeChecksums with FailedFile::IsKept; from a cancel on nothing is
    // added and nothing counts as failed. results may be shorter than paths.
    [[nodiscard]] std::vector<CFileException> ApplyAddEach(const std::vector<QString>& paths,
                                                           std::vector<FileChecksum> results);
    // The refresh: takes the records' new checksums in order and compares each with what was seen of
    // its file before (ChecksumItem::GetState). A file that is gone (it does not exist, a folder on its
    // path is gone, or its path can never name a file) keeps its record, marked not found. The paths
    // to read are the records' paths (GetPaths); results[i] belongs to record i and may end at the
    // first one that stops the pass. Throws at the first file that may exist but cannot be read, its
    // status included: records before it are refreshed, the rest untouched.
    void ApplyRefresh(std::vector<FileChecksum> results);
    // The refresh after the load: a file that exists but cannot be read is kept as loaded (not read)
    // and its error kept for TakeUnreadableAtLoad; after a cancel, what was not read stays listed
    // as loaded.
    void ApplyLoadRefresh(std::vector<FileChecksum> results);
    [[nodiscard]] std::vector<QString> GetPaths() const;

    // Appends one record per path stored in its settings file, with what the last stored read of its
    // file saw (no status of this run). When the file exists but cannot be read, throws CFileException
    // and from then on refuses every save of this list, so that a list it never saw is not written
    // over it.
    void LoadSettings();
    // Writes the count, every path and what was last seen of its file to the settings file, in one
    // piece (WriteWholeFile). Throws CFileException naming the file when it cannot be written, or when
    // the load failed, or when the file cannot hold a path (bytes that are not UTF-8 in a UTF-16 file:
    // badPath, EILSEQ).
    void SaveSettings() const;

    // The list of one run of the program: claims the settings file's folder, so that a second
    // program on the same list is known (IsHeldElsewhere), and loads the stored paths without reading
    // a listed file. A settings file that exists but cannot be read gives an empty list that is never
    // saved (GetSettingsLoadError). The caller then runs the refresh (GetPaths, ComputeChecksums,
    // ApplyLoadRefresh).
    [[nodiscard]] static ChecksumList Open(const QString& settingsFile);
    // The stored list for a reader that never saves it (the check for scripts): claims nothing, so
    // that a running program's list can be read, which a save replaces in one step. Throws
    // CFileException when the settings file cannot be read.
    [[nodiscard]] static ChecksumList OpenToRead(const QString& settingsFile);
    // The save at the end of the run: SaveSettings, unless another running program holds the
    // settings file. Returns the save's failure, if any.
    [[nodiscard]] std::optional<CFileException> SaveUnlessHeldElsewhere() const;

    // The errors of the listed files that were unreadable at the refresh after the load; empty after
    // the first call.
    [[nodiscard]] std::vector<CFileException> TakeUnreadableAtLoad();
    // The settings file's own error, when it existed but could not be read: the list then starts
    // empty and is never saved.
    [[nodiscard]] const std::optional<CFileException>& GetSettingsLoadError() const { return m_settingsLoadError; }
    // Whether another running program held the settings file when the list was opened: the list is
    // then never saved, so that the other's list is not written over.
    [[nodiscard]] bool IsHeldElsewhere() const;

private:
    // Throws when the settings file could not store the path.
    void CheckStorable(const QString& path) const;
    // The records to change, copied first if a snapshot shares them.
    [[nodiscard]] std::vector<ChecksumItem>& ItemsToChange();

    QString m_settingsFile;
    std::shared_ptr<std::vector<ChecksumItem>> m_items = std::make_shared<std::vector<ChecksumItem>>();
    std::vector<CFileException> m_unreadableAtLoad;
    std::optional<CFileException> m_settingsLoadError;
    bool m_settingsHoldRawBytes = true;
    std::unique_ptr<DirectoryLock> m_settingsLock;
};
