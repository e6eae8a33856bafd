#include "ProbeProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QtCore/qtestsupport_core.h>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kWaitMilliseconds = 30000;

// Whether the process's main thread sleeps in poll(), as an event loop does between events; true
// when that cannot be told.
[[maybe_unused]] bool SleepsInPoll(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray call = file.readAll().split(' ').value(0);
    return call == QByteArray::number(SYS_ppoll)
#ifdef SYS_poll
           || call == QByteArray::number(SYS_poll)
#endif
        ;
}

}  // namespace

PlacedProbe::PlacedProbe() : m_temporary(QDir::tempPath() + QString::fromUtf8("/quillet app \u00fc-XXXXXX"))
{
    if (!m_temporary.isValid())
        return;
    m_root = m_temporary.path();
    m_binDir = m_root + QString::fromUtf8("/bin dir \u30c7\u30fc\u30bf");
    m_startDir = m_root + QStringLiteral("/start");
    m_valid = QDir().mkpath(m_binDir) && QDir().mkpath(m_startDir) &&
              QFile::copy(QStringLiteral(QUILLET_CONSOLE_PROBE), Executable());
}

ProbeProcess::ProbeProcess(const QString& workingDirectory, std::function<void()> childSetup)
{
    m_process.setWorkingDirectory(workingDirectory);
    m_process.setChildProcessModifier([setup = std::move(childSetup)] {
        ::setsid();
        // Start as from an interactive shell, whatever this test program inherited (a background
        // job, for one, has SIGINT and SIGQUIT ignored).
        for (const int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
            ::signal(signalNumber, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (setup)
            setup();
    });
}

void ProbeProcess::SetPathPrefix(const QString& directory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), directory + u':' + environment.value(QStringLiteral("PATH")));
    m_process.setProcessEnvironment(environment);
}

bool ProbeProcess::Start(const QString& program, const QStringList& arguments)
{
    m_process.start(program, arguments);
    return m_process.waitForStarted(kWaitMilliseconds);
}

bool ProbeProcess::WaitForReady()
{
    m_process.setReadChannel(QProcess::StandardError);
    while (!ErrorHasLine("ready")) {
        if (!m_process.waitForReadyRead(kWaitMilliseconds)) {
            TakeOutput();
            return ErrorHasLine("ready");
        }
        TakeOutput();
    }
    return true;
}

bool ProbeProcess::WaitForFinished()
{
    const bool finished = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(kWaitMilliseconds);
    TakeOutput();
    return finished;
}

void ProbeProcess::SendSignal(int signalNumber)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer runs a signal's handler at once only while the thread waits in a call such as
    // poll(); a signal that arrives elsewhere waits for the sanitizer's next interception, and one
    // that arrived as the probe's event loop went to sleep was never handled (about one run in fifty
    // on a loaded machine; never without the sanitizer). Its signals go to the probe asleep in its
    // event loop; the other builds send them at whatever moment the probe has reached.
    static_cast<void>(QTest::qWaitFor([this] { return SleepsInPoll(m_process.processId()); }, kWaitMilliseconds));
#endif
    ::kill(static_cast<pid_t>(m_process.processId()), signalNumber);
}

QString ProbeProcess::Report(const char* key) const
{
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray& line : m_error.split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    }
    return {};
}

bool ProbeProcess::ErrorHasLine(const QByteArray& line) const
{
    return m_error.split('\n').contains(line);
}

void ProbeProcess::TakeOutput()
{
    m_output += m_process.readAllStandardOutput();
    m_error += m_process.readAllStandardError();
}

namespace {

int g_argc = 1;
char g_programName[] = "app_tests";
char* g_argv[] = {g_programName, nullptr};

}  // namespace

ApplicationScope::ApplicationScope() : m_application(std::make_unique<QCoreApplication>(g_argc, g_argv)) {}

ApplicationScope::~ApplicationScope() = default;

QString CanonicalDirectory(const QString& directory)
{
    return QFileInfo(directory).canonicalFilePath();
}
