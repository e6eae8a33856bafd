#pragma once

#include "platform/CFileStatus.h"
#include "platform/FileDescriptor.h"
#include "platform/HeldFolder.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class FileCallBatch;

// A regular file opened for reading. The constructor opens it or throws CFileException; the
// destructor closes it, so the file is closed on every way out. Reads are served from a large
// read-ahead buffer, since one system call per small piece would cost as much as hashing it.
class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        shareDenyWrite = 0x0020,
        typeBinary = 0x8000,
    };

    static constexpr std::size_t kReadAheadSize = 256 * 1024;
    static constexpr std::size_t kMinBufferSize = 4 * 1024;

    // Opens for reading. With shareDenyWrite the file is held under a shared advisory lock, so a
    // file that another program holds under an exclusive lock is refused (sharingViolation).
    // Only regular files are opened (after following symbolic links): a directory is refused with
    // accessDenied, a pipe, socket or device with invalidFile, without ever blocking.
    CFile(const QString& path, unsigned openFlags);
    // The same for a path whose status the caller has just read (GetStatus), so the path is not
    // looked up twice: a status that is not a regular file's is refused as above without opening.
    // That status stands for the status at open; the open file itself is refused as not regular
    // where its own status is first read (GetStatus, or before a second read from the system).
    CFile(const QString& path, unsigned openFlags, const CFileStatus& statusOfPath);
    // The same for a file given by its place (HeldFolder): path names it in errors.
    CFile(const HeldFolder::Place& place, const QString& path, unsigned openFlags, const CFileStatus& statusOfPath);
    // The same for a file that a batch has opened (QueueOpen, TakeOpen).
    CFile(FileDescriptor opened, const QString& path, unsigned openFlags, const CFileStatus& statusOfPath);
    virtual ~CFile();

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // The open that the constructors make, queued on a batch of calls among other files' (the
    // status of a file that is not regular is refused at once, as they refuse it); once the batch
    // is submitted, TakeOpen gives the descriptor for the constructor, or throws as they would.
    [[nodiscard]] static std::size_t QueueOpen(FileCallBatch& calls, const HeldFolder::Place& place,
                                               const QString& path, const CFileStatus& statusOfPath);
    [[nodiscard]] static FileDescriptor TakeOpen(const FileCallBatch& calls, std::size_t slot, const QString& path);
    // Throws what opening a path of that status throws when it is not a regular file's.
    static void RefuseUnlessRegular(const CFileStatus& status, const QString& path);

    // Copies up to count bytes into buffer; returns how many, 0 at the end of the file.
    [[nodiscard]] unsigned Read(void* buffer, unsigned count);

    // The same read, made among other files' reads: queued on a batch of calls (nothing is queued
    // when the file is known to be at its end), and counted by TakeRead once the batch is
    // submitted, which returns what Read would have. The bytes go straight into buffer, so a file
    // read this way is read this way alone.
    struct QueuedRead {
        std::optional<std::size_t> slot;
        void* buffer = nullptr;
        unsigned count = 0;
    };
    [[nodiscard]] virtual QueuedRead QueueRead(FileCallBatch& calls, void* buffer, unsigned count);
    [[nodiscard]] unsigned TakeRead(const FileCallBatch& calls, const QueuedRead& read);
    // Goes back to the first byte, so the file can be read once more.
    void SeekToBegin();
    void Close();
    // Closes the file with the batch's next submission, among other files' calls.
    void QueueClose(FileCallBatch& calls);

    [[nodiscard]] bool IsOpen() const { return m_fd.get() >= 0; }
    // The offset in the file of the next byte a read hands out.
    [[nodiscard]] std::uint64_t GetPosition() const { return m_offset - (m_end - m_begin); }

    // The status of the open file (CFileStatus), as it stands now; throws invalidFile when the file
    // is not a regular file.
    [[nodiscard]] CFileStatus GetStatus() const;
    // The status of the file as it was opened: that of its path, read just before the open.
    [[nodiscard]] const CFileStatus& GetStatusAtOpen() const { return m_statusAtOpen; }

    // The status of an existing file or directory; false (status untouched) when the query fails,
    // for whatever reason.
    [[nodiscard]] static bool GetStatus(const QString& path, CFileStatus& status);
    // The same, and on failure the reason: the errno of the query, or -1 for a path that cannot name
    // a file at all (PATH_MAX bytes or more, a NUL inside).
    [[nodiscard]] static bool GetStatus(const QString& path, CFileStatus& status, long& osError);
    // The same for a path looked up relative to the folder that holds it.
    [[nodiscard]] static bool GetStatus(const QString& path, HeldFolder& folder, CFileStatus& status, long& osError);
    // Whether a failed status query means the file is not there: it does not exist, a folder on its
    // path is no longer a folder, or the path can never name a file. Any other failure (no right to
    // search a folder, a loop of links, an I/O error, a dead mount) leaves the file's fate unknown.
    [[nodiscard]] static bool IsGone(long osError);
    // Whether a failed open or status query found no file by that name: it does not exist, or a
    // folder on its path is no longer a folder.
    [[nodiscard]] static bool DoesNotExist(long osError);

protected:
    // The single place that asks the system for bytes at once (read(2) semantics: -1 with errno
    // set on error), as QueueRead is for reads made in a batch. Tests stand a failing source in here.
    virtual long ReadFromSystem(int fd, void* buffer, std::size_t count);

private:
    [[nodiscard]] static bool StatusAt(const QString& path, HeldFolder* folder, CFileStatus& status, long& osError);
    std::size_t ReadSome(std::byte* out, std::size_t count);
    // Moves the position on by a read of count bytes that gave `read`, and notes the end.
    std::size_t CountRead(std::size_t read, std::size_t count);
    void CheckRegularBeforeNextRead() const;
    [[noreturn]] void ThrowReadError(int osError) const;

    FileDescriptor m_fd{-1};
    QString m_path;
    CFileStatus m_statusAtOpen;
    // Whether the open file's own status has shown a regular file (GetStatus, which is const).
    mutable bool m_checkedRegular = false;
    std::uint64_t m_offset = 0;
    std::unique_ptr<std::byte[]> m_buffer;
    std::size_t m_bufferSize = kReadAheadSize;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
};
