// A stand-in for the program's start-up: runs the command-line pass with a main window that only
// answers close requests, then reports on standard error what the pass left behind. Standard output
// belongs to the pass alone.
//
// Standard error, one "key=value" line each: debug, exedir, cwd, stdin, stdout (each "null", "tty",
// "pipe", "other" or "closed"), then "ready". A close request prints "close requested on the main
// thread" (or "... on another thread") and ends the event loop with exit code 42.
// Its own argument "--once" ends the probe with code 0 right after the report; the pass ignores it.

#include "app/AppEnvironment.h"
#include "app/CommandLine.h"
#include "app/ConsoleCtrlHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kClosedExitCode = 42;

class ProbeWindow : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void RequestClose()
    {
        QCoreApplication* application = QCoreApplication::instance();
        const bool onMainThread = QThread::currentThread() == application->thread();
        std::fprintf(stderr, "close requested on %s\n", onMainThread ? "the main thread" : "another thread");
        QMetaObject::invokeMethod(
            application, [] { QCoreApplication::exit(kClosedExitCode); }, Qt::QueuedConnection);
    }
};

const char* DescriptorKind(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return "closed";
    struct stat nullDevice = {};
    if (S_ISCHR(status.st_mode) && ::stat("/dev/null", &nullDevice) == 0 && status.st_rdev == nullDevice.st_rdev)
        return "null";
    if (::isatty(fd))
        return "tty";
    if (S_ISFIFO(status.st_mode))
        return "pipe";
    return "other";
}

}  // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = DecodeArguments(argc, argv);
    QCoreApplication application(argc, argv);
    ProbeWindow window;

    SetCloseRequestHandler([&window] { window.RequestClose(); });
    const AppEnvironment environment = ProcessCommandLine(arguments);

    std::fprintf(stderr, "debug=%d\n", environment.m_debugMode);
    std::fprintf(stderr, "exedir=%s\n", environment.m_exeDir.toUtf8().constData());
    std::fprintf(stderr, "cwd=%s\n", QDir::currentPath().toUtf8().constData());
    std::fprintf(stderr, "stdin=%s\n", DescriptorKind(STDIN_FILENO));
    std::fprintf(stderr, "stdout=%s\n", DescriptorKind(STDOUT_FILENO));
    std::fprintf(stderr, "ready\n");

    return arguments.contains(QStringLiteral("--once")) ? 0 : application.exec();
}

#include "ConsoleProbe.moc"
