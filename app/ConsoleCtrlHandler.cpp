#include "app/ConsoleCtrlHandler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr int kConsoleSignals[] = {SIGINT, SIGQUIT, SIGTERM};
constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read and written on the user-interface thread only; the signal handler never looks at them.
std::function<void()> g_closeRequestHandler;
void (*g_handler)(int) = nullptr;
bool g_closeRequested = false;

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
            g_handler(numbers[i]);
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

template <std::size_t N>
void InstallSignalHandlers(const int (&signalNumbers)[N])
{
    if (g_handlersInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes elsewhere in the program go on after a signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : signalNumbers)
        ::sigaction(signalNumber, &action, nullptr);
    g_handlersInstalled = true;
}

template <std::size_t N>
bool Install(void (*handler)(int), const int (&signalNumbers)[N])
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
    if (!g_handler)
        g_handler = handler;
    InstallSignalHandlers(signalNumbers);
    return true;
}

void RequestMainWindowClose()
{
    g_closeRequested = true;
    if (g_closeRequestHandler)
        g_closeRequestHandler();
}

}  // namespace

void SetCloseRequestHandler(std::function<void()> handler)
{
    g_closeRequestHandler = std::move(handler);
}

bool InstallConsoleCtrlHandler()
{
    return Install(ConsoleCtrlHandler, kConsoleSignals);
}

bool InstallShutdownSignalHandler()
{
    return Install(ShutdownSignalHandler, kShutdownSignals);
}

void ConsoleCtrlHandler(int signalNumber)
{
    if (signalNumber == SIGTERM)
        RequestMainWindowClose();
}

void ShutdownSignalHandler(int /*signalNumber*/)
{
    RequestMainWindowClose();
}

void DeliverPendingSignals()
{
    if (g_handler && g_signalReadFd >= 0)
        ReadPendingSignals();
}

bool IsCloseRequested()
{
    return g_closeRequested;
}
