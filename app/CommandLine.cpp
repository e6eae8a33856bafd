#include "app/CommandLine.h"

#include "app/ConsoleCtrlHandler.h"
#include "app/StandardStreams.h"
#include "platform/FileSystemPath.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

const QString kDiagnosticSwitch = QStringLiteral("-Q406");

// Lines stay in order with anything the program writes later, also when standard output is a pipe
// or a file and so fully buffered.
void PrintLine(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// A directory in the form the environment keeps: absolute, cleaned, without a trailing '/'.
QString NormalisedDirectory(const QString& directory, const QString& startDir)
{
    const QString absolute = QDir::isAbsolutePath(directory) ? directory : startDir + u'/' + directory;
    const QString cleaned = QDir::cleanPath(absolute);
    return cleaned == QStringLiteral("/") ? QString() : cleaned;
}

// The directory to enter for a directory as the environment keeps it.
QString EnterableDirectory(const QString& exeDir)
{
    return exeDir.isEmpty() ? QStringLiteral("/") : exeDir;
}

QString CurrentDirectory()
{
    return CurrentDirectoryPath().value_or(QDir::currentPath());
}

QString RunningExecutableDirectory()
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof target))
        return QCoreApplication::applicationDirPath();
    const QByteArray executable(target, length);
    return DecodeFileName(executable.left(std::max<qsizetype>(executable.lastIndexOf('/'), 1)));
}

}  // namespace

QStringList DecodeArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(DecodeFileName(argv[i]));
    return arguments;
}

CommandLineResult ParseCommandLine(const QStringList& arguments, const QString& startDir,
                                   const QString& runningExecutableDir)
{
    CommandLineResult result;
    result.switchCount = static_cast<int>(arguments.count(kDiagnosticSwitch));

    const QString first = arguments.value(0);
    const qsizetype lastSeparator = first.lastIndexOf(u'/');
    if (lastSeparator < 0) {
        result.exeDir = NormalisedDirectory(runningExecutableDir, startDir);
    } else {
        // "/quillet" leaves nothing before the separator: the executable is in the root directory.
        const QString directory = lastSeparator == 0 ? QStringLiteral("/") : first.left(lastSeparator);
        result.exeDir = NormalisedDirectory(directory, startDir);
    }
    return result;
}

QString ProgramSettingsFile(const QStringList& arguments)
{
    AppEnvironment environment;
    environment.m_exeDir = ParseCommandLine(arguments, CurrentDirectory(), RunningExecutableDirectory()).exeDir;
    environment.m_settingsDir = SettingsDirectoryOf(environment.m_exeDir);
    return environment.SettingsFilePath();
}

AppEnvironment ProcessCommandLine(const QStringList& arguments)
{
    AppEnvironment environment;
    const CommandLineResult commandLine = ParseCommandLine(arguments, CurrentDirectory(), RunningExecutableDirectory());

    // Written before the streams are bound: only a parent that gave the program a standard output
    // (a redirection, a pipe) ever sees these lines.
    for (int i = 0; i < commandLine.switchCount; ++i) {
        environment.m_debugMode = 1;
        PrintLine("DEBUGMODE ON\n");
    }

    // Failures to bind are not acted upon: the diagnostic lines then go wherever the streams already
    // led, which harms nothing.
    if (environment.m_debugMode == 1) {
        BindStandardStreamsToTerminal();
        InstallConsoleCtrlHandler();
    } else {
        BindStandardStreamsToNullDevice();
        InstallShutdownSignalHandler();
    }

    PrintLine("********** Start DEBUG MODE  *******\n");
    PrintLine("PORTABLE VERSION START\n");

    environment.m_exeDir = commandLine.exeDir;
    const QString currentDir = EnterableDirectory(environment.m_exeDir);
    // A directory that cannot be entered leaves the start directory current; the settings file does
    // not depend on it, as its path is formed from the absolute m_settingsDir.
    static_cast<void>(::chdir(EncodeFileName(currentDir).constData()));

    std::printf("CurrentDir=%s\n", EncodeFileName(currentDir).constData());

    environment.m_settingsDir = SettingsDirectoryOf(environment.m_exeDir);
    if (environment.m_settingsDir != environment.m_exeDir)
        QDir().mkpath(environment.m_settingsDir);
    std::printf("%s\n", EncodeFileName(environment.SettingsFilePath()).constData());
    std::fflush(stdout);
    return environment;
}

QString SettingsDirectoryOf(const QString& exeDir)
{
    const QByteArray folder = EncodeFileName(EnterableDirectory(exeDir));
    const bool settingsFileExists = ::access((folder + "/Quillet.ini").constData(), F_OK) == 0;
    const bool exeDirIsSystem = IsSystemFolder(exeDir, QStringLiteral("/var/lib/dpkg/info"));
    return ChooseSettingsDirectory(exeDir, exeDirIsSystem, ::access(folder.constData(), W_OK) == 0, settingsFileExists,
                                   DecodeFileName(qgetenv("XDG_CONFIG_HOME")), DecodeFileName(qgetenv("HOME")));
}

QString ChooseSettingsDirectory(const QString& exeDir, bool exeDirIsSystem, bool exeDirWritable,
                                bool settingsFileExists, const QString& xdgConfigHome, const QString& home)
{
    if (!exeDirIsSystem && (exeDirWritable || settingsFileExists))
        return exeDir;
    const QString configHome = QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : home + QStringLiteral("/.config");
    return QDir::cleanPath(configHome + QStringLiteral("/quillet"));
}

bool IsFixedSystemFolder(const QString& folder)
{
    static const QStringList kProgramFolders = {
        QStringLiteral("/bin"),      QStringLiteral("/sbin"),          QStringLiteral("/usr/bin"),
        QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/sbin"),
    };
    return kProgramFolders.contains(folder) || folder == QStringLiteral("/opt") ||
           folder.startsWith(QStringLiteral("/opt/"));
}

bool IsListedByPackageManager(const QString& folder, const QString& dpkgInfoDir)
{
    // Every list starts with "/.", the root of the package's files: that owns no folder, and the
    // root folder ("") stays the user's choice, as the program's own folder.
    if (folder.isEmpty())
        return false;
    const QByteArray line = '\n' + EncodeFileName(folder) + '\n';
    const QFileInfoList lists =
        QDir(dpkgInfoDir).entryInfoList({QStringLiteral("*.list")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& list : lists) {
        QFile file(list.filePath());
        // A list that cannot be read names no folder we could learn of; the others still count.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (('\n' + file.readAll() + '\n').contains(line))
            return true;
    }
    return false;
}

bool IsSystemFolder(const QString& folder, const QString& dpkgInfoDir)
{
    if (IsFixedSystemFolder(folder))
        return true;
    // The first component decides: "/usr/lib/x" lies in /usr, "/usrx" and "/var/lib" do not.
    const QString top = folder.section(u'/', 1, 1);
    static const QStringList kSystemTrees = {QStringLiteral("usr"), QStringLiteral("opt"), QStringLiteral("bin"),
                                             QStringLiteral("sbin")};
    const bool inSystemTree = kSystemTrees.contains(top) || top.startsWith(QStringLiteral("lib"));
    return inSystemTree && IsListedByPackageManager(folder, dpkgInfoDir);
}
