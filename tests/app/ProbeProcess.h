#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QCoreApplication;

// The console probe copied into a fresh directory whose name has blanks and non-ASCII letters,
// next to an empty directory to start it from.
class PlacedProbe {
public:
    PlacedProbe();

    [[nodiscard]] bool IsValid() const { return m_valid; }
    [[nodiscard]] const QString& Root() const { return m_root; }
    [[nodiscard]] const QString& BinDir() const { return m_binDir; }
    [[nodiscard]] QString Executable() const { return m_binDir + QStringLiteral("/console_probe"); }
    [[nodiscard]] const QString& StartDir() const { return m_startDir; }

private:
    QTemporaryDir m_temporary;
    QString m_root;
    QString m_binDir;
    QString m_startDir;
    bool m_valid = false;
};

// The probe as a child process detached by setsid() from this program's terminal, so that it has no
// controlling terminal unless childSetup gives it one, and with the default action for every signal
// it is sent. Every wait is bounded.
class ProbeProcess {
public:
    explicit ProbeProcess(const QString& workingDirectory, std::function<void()> childSetup = {});

    void SetPathPrefix(const QString& directory);
    [[nodiscard]] bool Start(const QString& program, const QStringList& arguments);
    // Reads standard error until the probe's "ready" line.
    [[nodiscard]] bool WaitForReady();
    [[nodiscard]] bool WaitForFinished();
    void SendSignal(int signalNumber);

    // A "key=value" line of the probe's report; a null text when there is none.
    [[nodiscard]] QString Report(const char* key) const;
    [[nodiscard]] bool ErrorHasLine(const QByteArray& line) const;
    [[nodiscard]] const QByteArray& StandardOutput() const { return m_output; }
    [[nodiscard]] const QByteArray& StandardError() const { return m_error; }
    [[nodiscard]] QProcess::ExitStatus ExitStatus() const { return m_process.exitStatus(); }
    [[nodiscard]] int ExitCode() const { return m_process.exitCode(); }

private:
    void TakeOutput();

    QProcess m_process;
    QByteArray m_output;
    QByteArray m_error;
};

// QProcess needs an application object; one per test suite.
class ApplicationScope {
public:
    ApplicationScope();
    ~ApplicationScope();

private:
    std::unique_ptr<QCoreApplication> m_application;
};

// A suite that starts the probe: one application object for the suite, a fresh copy of the probe
// for each test.
class ProbeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_application = new ApplicationScope; }
    static void TearDownTestSuite()
    {
        delete s_application;
        s_application = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(m_probe.IsValid()); }

    PlacedProbe m_probe;

private:
    static inline ApplicationScope* s_application = nullptr;
};

// The canonical form of a directory, as the probe's own current directory reports it.
[[nodiscard]] QString CanonicalDirectory(const QString& directory);
