#include "engine/FileLanes.h"

#include "engine/ReadMonitor.h"
#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"

#include <algorithm>
#include <utility>

namespace {

// A piece as large as the file's own read-ahead goes straight from the system into the lane's
// buffer, with no copy in between.
constexpr std::size_t kPiece = CFile::kReadAheadSize;

}  // namespace

FileLanes::FileLanes(std::size_t lanes, StatusFailure statusFailure, ReadMonitor* monitor, Open open)
    : m_md5(md5::LaneKernelFor(lanes)), m_lanes(std::clamp<std::size_t>(lanes, 1, m_md5.Width())),
      m_statusFailure(statusFailure), m_monitor(monitor), m_open(std::move(open))
{
}

std::unique_ptr<CFile> FileLanes::OpenForReading(const HeldFolder::Place& place, const QString& path,
                                                 const CFileStatus& status)
{
    return std::make_unique<CFile>(place, path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, status);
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
        bool open = false;
        for (std::size_t lane = 0; lane < m_lanes.size(); ++lane) {
            for (bool serving = true; serving;) {
                try {
                    switch (m_md5.StateOf(lane)) {
                    case MultiMd5::Lane::Free:
                        more = more && Start(lane);
                        serving = more;
                        break;
                    case MultiMd5::Lane::Hungry:
                        ReadPiece(lane);
                        break;
                    case MultiMd5::Lane::Done:
                        Complete(lane);
                        break;
                    case MultiMd5::Lane::Busy:
                        serving = false;
                        break;
                    }
                } catch (const CFileException& error) {
                    m_md5.Abandon(lane);
                    Finish(lane, FailedChecksum(error));
                }
            }
            open = open || m_md5.StateOf(lane) != MultiMd5::Lane::Free;
        }
        if (!open && !more)
            return;
        m_md5.Run();
    }
}

bool FileLanes::Start(std::size_t lane)
{
    const std::optional<std::size_t> index = (*m_next)();
    if (!index)
        return false;
    Lane& l = m_lanes[lane];
    l.index = *index;
    l.path = &(*m_paths)[*index];
    const PathStatus& status = (*m_statuses)[*index];
    // After a cancel the files not yet started are not read at all.
    if (m_monitor && m_monitor->IsCancelled())
        throw CFileException(CFileException::cancelled, -1, *l.path);
    if (std::optional<FileChecksum> outcome = OutcomeWithoutReading(*l.path, status, m_statusFailure)) {
        Finish(lane, std::move(*outcome));
        return true;
    }
    const QByteArray native = EncodeFileSystemPath(*l.path);
    const HeldFolder::Place place = m_folder.PlaceOf(native);
    if (const DigestKind kind = m_kinds->empty() ? DigestKind::Md5 : (*m_kinds)[*index]; kind != DigestKind::Md5) {
        // Read whole, in its turn, through the one-message digest; closed before it is handed over.
        FileChecksum result = ChecksumOfOpenFile(*m_open(place, *l.path, status.m_status), *l.path, kind, m_monitor);
        Finish(lane, std::move(result));
        return true;
    }
    l.file = m_open(place, *l.path, status.m_status);
    l.before = l.file->GetStatusAtOpen();
    l.readAgain = false;
    if (!l.buffer)
        l.buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
    m_md5.Begin(lane);
    return true;
}

void FileLanes::ReadPiece(std::size_t lane)
{
    Lane& l = m_lanes[lane];
    if (m_monitor && m_monitor->IsCancelled())
        throw CFileException(CFileException::cancelled, -1, *l.path);
    const unsigned n = l.file->Read(l.buffer.get(), kPiece);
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
    l.file.reset();
    (*m_finished)(l.index, std::move(result));
}
