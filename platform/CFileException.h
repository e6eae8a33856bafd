#pragma once

#include <QString>

#include <exception>
#include <string>

// A file error, thrown by value and caught by reference. It carries the cause, the operating
// system's error code (-1 where the refusal did not come from the system) and the path as given.
class CFileException : public std::exception {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        // The file's size or last-write time changed while it was read, twice in a row: what was
        // read belongs to no single state of the file.
        changedWhileRead,
        // The user stopped the work that was reading the file: the read ends there, like an error
        // that nobody needs to be told of.
        cancelled,
    };

    CFileException(int cause, long osError, QString fileName);

    // The cause that an errno value stands for.
    [[nodiscard]] static int OsErrorToCause(long osError);
    [[noreturn]] static void ThrowOsError(long osError, const QString& fileName);

    [[nodiscard]] const char* what() const noexcept override;

    int m_cause;
    long m_lOsError;
    QString m_strFileName;

private:
    std::string m_what;
};
