#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Holds the file under an exclusive advisory lock, which makes it unreadable for the checksum
// even for the superuser.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0) << path.toStdString();
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0) << path.toStdString();
    }
    ~ExclusiveLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    int m_fd;
};
