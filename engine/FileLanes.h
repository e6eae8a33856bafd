#pragma once

#include "engine/DigestKind.h"
#include "engine/FileChecksum.h"
#include "engine/Md5LaneKernel.h"
#include "engine/MultiMd5.h"
#include "platform/CFile.h"
#include "platform/HeldFolder.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ReadMonitor;

// The checksums of files that one thread reads side by side: each open file has a lane of a
// multi-message digest and is read in large pieces as its lane asks for them. A file whose digest
// is not MD5 is read whole as soon as its turn comes, through the one-message digest. Every file
// gets exactly what ComputeFileChecksum gives it: the same refusals, the same locks, the same read
// once more when it changed while it was read, the same errors and the same status.
class FileLanes {
public:
    // The index of the next file to read, or nothing when there are no more.
    using Next = std::function<std::optional<std::size_t>()>;
    // A file's result, handed over as soon as it is known.
    using Finished = std::function<void(std::size_t index, FileChecksum result)>;
    // Opens a file for reading under a shared lock, given its place and status; tests stand in files
    // of their own.
    using Open = std::function<std::unique_ptr<CFile>(const HeldFolder::Place& place, const QString& path,
                                                      const CFileStatus& status)>;

    // At most `lanes` files open at once. With a monitor, the bytes read are counted there, and a
    // cancel ends every read under way (CFileException cancelled) and fails every file taken after it.
    FileLanes(std::size_t lanes, StatusFailure statusFailure, ReadMonitor* monitor, Open open = OpenForReading);

    [[nodiscard]] static std::unique_ptr<CFile> OpenForReading(const HeldFolder::Place& place, const QString& path,
                                                               const CFileStatus& status);

    FileLanes(const FileLanes&) = delete;
    FileLanes& operator=(const FileLanes&) = delete;

    // Reads the files that next() names, with their statuses from before (QueryPathStatus), until
    // next() has no more and every file it named is finished. kinds[i] is the digest of paths[i];
    // every file's is MD5 when kinds is empty.
    void ReadAll(const Next& next, const std::vector<QString>& paths, const std::vector<PathStatus>& statuses,
                 const std::vector<DigestKind>& kinds, const Finished& finished);

private:
    struct Lane {
        std::size_t index = 0;
        const QString* path = nullptr;
        std::unique_ptr<CFile> file;
        CFileStatus before;
        bool readAgain = false;
        std::unique_ptr<std::uint8_t[]> buffer;
    };

    // Opens the next file in a free lane; false when there is none. A file that needs no reading,
    // or cannot be opened, is finished at once and leaves the lane free.
    bool Start(std::size_t lane);
    void ReadPiece(std::size_t lane);
    void Complete(std::size_t lane);
    void Finish(std::size_t lane, FileChecksum result);

    MultiMd5 m_md5;
    std::vector<Lane> m_lanes;
    const StatusFailure m_statusFailure;
    ReadMonitor* const m_monitor;
    const Open m_open;
    // The files of a list mostly share a few folders: each is opened relative to its folder.
    HeldFolder m_folder;
    const Next* m_next = nullptr;
    const std::vector<QString>* m_paths = nullptr;
    const std::vector<PathStatus>* m_statuses = nullptr;
    const std::vector<DigestKind>* m_kinds = nullptr;
    const Finished* m_finished = nullptr;
};
