#pragma once

#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

// The master side of a new pseudo-terminal, whose other side can become a child's controlling
// terminal.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
            ::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_subsidiaryName = name;
    }
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    [[nodiscard]] bool IsOpen() const { return !m_subsidiaryName.isEmpty(); }

    // For the child, once setsid() has detached it from its parent's terminal: this terminal becomes
    // its controlling one.
    [[nodiscard]] std::function<void()> MakeControllingTerminal() const
    {
        return [name = m_subsidiaryName] {
            const int fd = ::open(name.constData(), O_RDWR);
            if (fd >= 0) {
                ::ioctl(fd, TIOCSCTTY, 0);
                ::close(fd);
            }
        };
    }

    // What the child wrote to the terminal, read until it has at least expectedSize bytes or no
    // more arrives for a while.
    [[nodiscard]] QByteArray Read(qsizetype expectedSize) const
    {
        QByteArray received;
        while (received.size() < expectedSize) {
            pollfd request = {m_master, POLLIN, 0};
            const int ready = ::poll(&request, 1, 30000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char buffer[256];
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            if (count <= 0)
                break;
            received.append(buffer, count);
        }
        return received;
    }

private:
    int m_master = -1;
    QByteArray m_subsidiaryName;
};
