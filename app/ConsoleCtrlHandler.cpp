#include "app/ConsoleCtrlHandler.h"

#include "app/MainWindowCloser.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGQUIT, SIGTERM};

// Read and written on the user-interface thread only; the signal handler never looks at it.
MainWindowCloser* g_mainWindow = nullptr;

// The self-pipe. The write end is the only state the signal handler reads; it is set before any
// handler is installed and never changes afterwards.
volatile std::sig_atomic_t g_signalWriteFd = -1;
int g_signalReadFd = -1;
QPointer<QSocketNotifier> g_signalNotifier;
bool g_handlersInstalled = false;

// Runs in signal context: only async-signal-safe calls, and errno as the interrupted code left it.
void OnSignal(int signalNumber)
{
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signalNumber);
    // When the pipe is full the user-interface thread is far behind; dropping one more Ctrl+C or
    // shut-down request then loses nothing, as one is already waiting to be read.
    [[maybe_unused]] const ssize_t written = ::write(g_signalWriteFd, &number, 1);
    errno = savedErrno;
}

void ReadPendingSignals()
{
    unsigned char numbers[64];
    for (;;) {
        const ssize_t count = ::read(g_signalReadFd, numbers, sizeof numbers);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;  // EAGAIN: the pipe is empty
        for (ssize_t i = 0; i < count; ++i)
            ConsoleCtrlHandler(numbers[i]);
    }
}

bool CreateSignalPipe()
{
    if (g_signalReadFd >= 0)
        return true;
    int fds[2];
    // Non-blocking on both ends: the handler must never stall in write(), and the reader drains
    // until the pipe is empty.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    g_signalReadFd = fds[0];
    g_signalWriteFd = fds[1];
    return true;
}

void InstallSignalHandlers()
{
    if (g_handlersInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes elsewhere in the program go on after a signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kHandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
    g_handlersInstalled = true;
}

}  // namespace

void SetConsoleMainWindow(MainWindowCloser* mainWindow)
{
    g_mainWindow = mainWindow;
}

bool InstallConsoleCtrlHandler()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    if (!CreateSignalPipe())
        return false;
    if (!g_signalNotifier) {
        // Owned by the application, so it goes before the event dispatcher it is registered with.
        g_signalNotifier = new QSocketNotifier(g_signalReadFd, QSocketNotifier::Read, application);
        QObject::connect(g_signalNotifier, &QSocketNotifier::activated, application, ReadPendingSignals);
    }
    InstallSignalHandlers();
    return true;
}

void ConsoleCtrlHandler(int signalNumber)
{
    if (signalNumber == SIGTERM && g_mainWindow)
        g_mainWindow->RequestClose();
}
