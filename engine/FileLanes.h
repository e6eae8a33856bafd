#pragma once

#include "engine/DigestKind.h"
#include "engine/FileChecksum.h"
#include "engine/Md5LaneKernel.h"
#include "engine/MultiMd5.h"
#include "platform/CFile.h"
#include "platform/FileCallBatch.h"
#include "platform/FileDescriptor.h"
#include "platform/HeldFolder.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct ReadMonitor;

// The checksums of files that one thread reads side by side: each open file has a lane of a
// multi-message digest and is read in large pieces as its lane asks for them. A file whose digest
// is not MD5 is read whole as soon as its turn comes, through the one-message digest. Every file
// gets exactly what ComputeFileChecksum gives it: the same refusals, the same locks, the same read
// once more when it changed while it was read, the same errors and the same status.
//
// The lanes' opens, reads and closes are made together, one batch of system calls (FileCallBatch)
// for the opens and closes and one for the reads of each round, so that a run of small files costs
// a few system calls each: the status before (asked for earlier), the lock, the status after.
class FileLanes {
public:
    // The index of the next file to read, or nothing when there are no more.
    using Next = std::function<std::optional<std::size_t>()>;
    // A file's result, handed over as soon as it is known.
    using Finished = std::function<void(std::size_t index, FileChecksum result)>;
    // Makes the file of a descriptor just opened for reading, under a shared lock, given its path
    // and status; tests stand in files of their own.
    using Adopt =
        std::function<std::unique_ptr<CFile>(FileDescriptor opened, const QString& path, const CFileStatus& status)>;

    // At most `lanes` files open at once. With a monitor, the bytes read are counted there, and a
    // cancel ends every read under way (CFileException cancelled) and fails every file taken after it.
    FileLanes(std::size_t lanes, StatusFailure statusFailure, ReadMonitor* monitor, Adopt adopt = AdoptForReading,
              FileCallBatch::Calls calls = FileCallBatch::Calls::Together);

    [[nodiscard]] static std::unique_ptr<CFile> AdoptForReading(FileDescriptor opened, const QString& path,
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
        // The path in the file system's encoding, which the queued open reads.
        QByteArray native;
        std::optional<std::size_t> open;
        CFile::QueuedRead read;
        bool reading = false;
        std::unique_ptr<CFile> file;
        CFileStatus before;
        bool readAgain = false;
        std::unique_ptr<std::uint8_t[]> buffer;
    };
    enum class Started { Opening, Finished, Deferred, NoMoreFiles };

    // Runs one step of a lane's file; a file error finishes the file with it and frees the lane.
    template <typename Step>
    void Guarded(std::size_t lane, Step step);
    // Takes the next file into a free lane and queues its open, or finishes it at once when it
    // needs no reading or cannot be opened; defers it to the next round when its open cannot join
    // those queued.
    Started Start(std::size_t lane);
    void Opened(std::size_t lane);
    void QueueRead(std::size_t lane);
    void TakeRead(std::size_t lane);
    void Complete(std::size_t lane);
    // Hands the result over, once the file is closed.
    void Finish(std::size_t lane, FileChecksum result);
    // Makes the calls queued, then hands over the results of the files they closed.
    void Submit();

    MultiMd5 m_md5;
    std::vector<Lane> m_lanes;
    const StatusFailure m_statusFailure;
    ReadMonitor* const m_monitor;
    const Adopt m_adopt;
    // The bytes a lane asks for at once.
    const std::size_t m_piece;
    // Room for a close and an open, or a read, of every lane in each submission.
    FileCallBatch m_calls;
    // The files of a list mostly share a few folders: each is opened relative to its folder.
    HeldFolder m_folder;
    // A file taken whose open waits for the next round, since the opens queued are relative to
    // another folder.
    std::optional<std::size_t> m_deferred;
    // The results of files whose close is queued, and those being handed over.
    std::vector<std::pair<std::size_t, FileChecksum>> m_closing;
    std::vector<std::pair<std::size_t, FileChecksum>> m_handing;
    const Next* m_next = nullptr;
    const std::vector<QString>* m_paths = nullptr;
    const std::vector<PathStatus>* m_statuses = nullptr;
    const std::vector<DigestKind>* m_kinds = nullptr;
    const Finished* m_finished = nullptr;
};
