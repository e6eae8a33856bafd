#include "engine/FileLanes.h"

#include "engine/ReadMonitor.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include <algorithm>
#include <utility>

namespace {

// The lanes' buffers together, which a piece of every lane fills: small enough to stay in the
// core's second-level cache between the read that copies into them and the digest that reads them
// (a thread that reads 32 files of 1 MiB in pieces of 256 KiB spends a third more processor time
// than in pieces of 32 KiB). A piece goes straight from the system into its lane's buffer.
constexpr std::size_t kLaneBuffers = 1 << 20;
constexpr std::size_t kSmallestPiece = 32 * 1024;

std::size_t PieceFor(std::size_t lanes)
{
    return std::clamp(kLaneBuffers / lanes, kSmallestPiece, CFile::kReadAheadSize);
}

}  // namespace

FileLanes::FileLanes(std::size_t lanes, StatusFailure statusFailure, ReadMonitor* monitor, Adopt adopt,
                     FileCallBatch::Calls calls)
    : m_md5(md5::LaneKernelFor(lanes)), m_lanes(std::clamp<std::size_t>(lanes, 1, m_md5.Width())),
      m_statusFailure(statusFailure), m_monitor(monitor), m_adopt(std::move(adopt)), m_piece(PieceFor(m_lanes.size())),
      m_calls(2 * m_lanes.size(), calls)
{
}

std::unique_ptr<CFile> FileLanes::AdoptForReading(FileDescriptor opened, const QString& path, const CFileStatus& status)
{
    return std::make_unique<CFile>(std::move(opened), path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary,
                                   status);
}

void FileLanes::ReadAll(const Next& next, const std::vector<QString>& paths, const std::vector<PathStatus>& statuses,
                        const std::vector<DigestKind>& kinds, const Finished& finished)
{
    m_next = &next;
    m_paths = &paths;
    m_statuses = &statuses;
    m_kinds = &kinds;
    m_finished = &finished;
    bool more = true;
    for (;;) {
        for (std::size_t lane = 0; lane < m_lanes.size(); ++lane) {
            if (m_md5.StateOf(lane) == MultiMd5::Lane::Done)
                Guarded(lane, [&] { Complete(lane); });
        }
        // The next files into the free lanes: their opens go with the closes just queued.
        for (std::size_t lane = 0; lane < m_lanes.size() && more; ++lane) {
            Started started = Started::Finished;
            while (started == Started::Finished && m_md5.StateOf(lane) == MultiMd5::Lane::Free)
                started = Start(lane);
            if (started == Started::NoMoreFiles)
                more = false;
            if (started == Started::Deferred)
                break;
        }
        Submit();
        for (std::size_t lane = 0; lane < m_lanes.size(); ++lane) {
            if (m_lanes[lane].open)
                Guarded(lane, [&] { Opened(lane); });
        }
        // A piece of every file whose lane asks for one, in one submission.
        for (std::size_t lane = 0; lane < m_lanes.size(); ++lane) {
            if (m_md5.StateOf(lane) == MultiMd5::Lane::Hungry)
                Guarded(lane, [&] { QueueRead(lane); });
        }
        Submit();
        for (std::size_t lane = 0; lane < m_lanes.size(); ++lane) {
            if (m_lanes[lane].reading)
                Guarded(lane, [&] { TakeRead(lane); });
        }
        bool open = false;
        for (std::size_t lane = 0; lane < m_lanes.size(); ++lane)
            open = open || m_md5.StateOf(lane) != MultiMd5::Lane::Free;
        if (!open && !more) {
            Submit();
            return;
        }
        m_md5.Run();
    }
}

template <typename Step>
void FileLanes::Guarded(std::size_t lane, Step step)
{
    try {
        step();
    } catch (const CFileException& error) {
        m_md5.Abandon(lane);
        Finish(lane, FailedChecksum(error));
    }
}

FileLanes::Started FileLanes::Start(std::size_t lane)
{
    std::optional<std::size_t> index = std::exchange(m_deferred, std::nullopt);
    if (!index)
        index = (*m_next)();
    if (!index)
        return Started::NoMoreFiles;
    Lane& l = m_lanes[lane];
    l.index = *index;
    l.path = &(*m_paths)[*index];
    try {
        const PathStatus& status = (*m_statuses)[*index];
        // After a cancel the files not yet started are not read at all.
        if (m_monitor && m_monitor->IsCancelled())
            throw CFileException(CFileException::cancelled, -1, *l.path);
        if (std::optional<FileChecksum> outcome = OutcomeWithoutReading(*l.path, status, m_statusFailure)) {
            Finish(lane, std::move(*outcome));
            return Started::Finished;
        }
        QByteArray native = EncodeFileSystemPath(*l.path);
        // The opens queued name their files relative to the folder held until they are made.
        const bool opening = std::any_of(m_lanes.begin(), m_lanes.end(), [](const Lane& other) { return other.open; });
        if (opening && !m_folder.Keeps(native)) {
            m_deferred = index;
            return Started::Deferred;
        }
        l.native = std::move(native);
        l.open = CFile::QueueOpen(m_calls, m_folder.PlaceOf(l.native), *l.path, status.m_status);
        return Started::Opening;
    } catch (const CFileException& error) {
        Finish(lane, FailedChecksum(error));
        return Started::Finished;
    }
}

void FileLanes::Opened(std::size_t lane)
{
    Lane& l = m_lanes[lane];
    const std::size_t slot = *std::exchange(l.open, std::nullopt);
    const CFileStatus& status = (*m_statuses)[l.index].m_status;
    l.file = m_adopt(CFile::TakeOpen(m_calls, slot, *l.path), *l.path, status);
    if (const DigestKind kind = m_kinds->empty() ? DigestKind::Md5 : (*m_kinds)[l.index]; kind != DigestKind::Md5) {
        // Read whole, in its turn, through the one-message digest.
        FileChecksum result = ChecksumOfOpenFile(*l.file, *l.path, kind, m_monitor);
        Finish(lane, std::move(result));
        return;
    }
    l.before = l.file->GetStatusAtOpen();
    l.readAgain = false;
    if (!l.buffer)
        l.buffer = std::make_unique_for_overwrite<std::uint8_t[]>(m_piece);
    m_md5.Begin(lane);
}

void FileLanes::QueueRead(std::size_t lane)
{
    Lane& l = m_lanes[lane];
    if (m_monitor && m_monitor->IsCancelled())
        throw CFileException(CFileException::cancelled, -1, *l.path);
    l.read = l.file->QueueRead(m_calls, l.buffer.get(), static_cast<unsigned>(m_piece));
    l.reading = true;
}

void FileLanes::TakeRead(std::size_t lane)
{
    Lane& l = m_lanes[lane];
    l.reading = false;
    const unsigned n = l.file->TakeRead(m_calls, l.read);
    if (m_monitor && n > 0)
        m_monitor->Count(n);
    if (n == 0)
        m_md5.End(lane);
    else
        m_md5.Feed(lane, l.buffer.get(), n);
}

void FileLanes::Complete(std::size_t lane)
{
    Lane& l = m_lanes[lane];
    const std::string text = m_md5.TakeDigest(lane);
    // The shared lock keeps out only writers that ask for a lock; most programs write without one.
    const CFileStatus after = l.file->GetStatus();
    if (after.SameVersionAs(l.before)) {
        Finish(lane, ComputedChecksum(text, after));
        return;
    }
    if (l.readAgain)
        throw CFileException(CFileException::changedWhileRead, -1, *l.path);
    l.readAgain = true;
    l.file->SeekToBegin();
    l.before = l.file->GetStatus();
    m_md5.Begin(lane);
}

void FileLanes::Finish(std::size_t lane, FileChecksum result)
{
    Lane& l = m_lanes[lane];
    l.open.reset();
    l.reading = false;
    if (!l.file) {
        (*m_finished)(l.index, std::move(result));
        return;
    }
    // Handed over once the file is closed, with the next submission.
    l.file->QueueClose(m_calls);
    l.file.reset();
    m_closing.emplace_back(l.index, std::move(result));
}

void FileLanes::Submit()
{
    if (m_calls.Queued() > 0)
        m_calls.Submit();
    m_handing.swap(m_closing);
    for (auto& [index, result] : m_handing)
        (*m_finished)(index, std::move(result));
    m_handing.clear();
}
