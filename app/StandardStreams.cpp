#include "app/StandardStreams.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool BindStandardStreamsTo(const char* device)
{
    int fd = ::open(device, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (fd <= STDERR_FILENO) {
        // A standard descriptor was closed at start and open() took its place; move the device out
        // of the way so that it can be duplicated onto 0 and 1 and then closed.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        if (moved < 0)
            return false;
        fd = moved;
    }
    // The C stream keeps writing to descriptor 1, so what it holds must leave before 1 changes.
    std::fflush(stdout);
    const bool bound = ::dup2(fd, STDOUT_FILENO) >= 0 && ::dup2(fd, STDIN_FILENO) >= 0;
    ::close(fd);
    // Nothing has read standard input yet, so its stream holds no stale input; only stale error and
    // end-of-file marks from the old binding could linger.
    std::clearerr(stdout);
    std::clearerr(stdin);
    return bound;
}

}  // namespace

bool BindStandardStreamsToTerminal()
{
    // /dev/tty opens only when the process has a controlling terminal.
    return BindStandardStreamsTo("/dev/tty");
}

bool BindStandardStreamsToNullDevice()
{
    return BindStandardStreamsTo("/dev/null");
}
