#pragma once

#include "app/AppEnvironment.h"

#include <QString>
#include <QStringList>

// The outcome of reading the command line, without touching the process.
struct CommandLineResult {
    int switchCount = 0;  // how many arguments equal "-Q406" exactly
    QString exeDir;       // absolute directory of the executable; empty for the root directory
};

// The process's arguments as text, decoded as file names are (bytes that are not UTF-8 kept). Take them from main()'s argv
// before the application object removes its own options from it.
[[nodiscard]] QStringList DecodeArguments(int argc, const char* const* argv);

// Pure: counts the diagnostic switch (whole, case-sensitive, at any index including 0) and derives
// the executable's directory from the first argument: the part before its last '/', made absolute
// against startDir and cleaned. A first argument without '/' (the program was found through PATH)
// gives runningExecutableDir instead. The root directory comes out as the empty text, like every
// other directory without its trailing '/'.
[[nodiscard]] CommandLineResult ParseCommandLine(const QStringList& arguments, const QString& startDir,
                                                 const QString& runningExecutableDir);

// The settings file of the program these arguments started, as ProcessCommandLine finds it, without
// touching the process (no folder is made or entered, no stream bound).
[[nodiscard]] QString ProgramSettingsFile(const QStringList& arguments);

// The folder of the settings file of the program in exeDir (an environment's m_exeDir), chosen by
// ChooseSettingsDirectory from what the file system says now; nothing is made.
[[nodiscard]] QString SettingsDirectoryOf(const QString& exeDir);

// Pure: where the settings file lives. For a program in a folder of the system (exeDirIsSystem) always
// in $XDG_CONFIG_HOME/quillet, or ~/.config/quillet when the variable is empty or not absolute, even
// where the folder may be written (by root): a list there would outlive the package. Otherwise
// beside the executable whenever that folder may be written or already holds a Quillet.ini, and in
// the user's folder as above when neither holds.
[[nodiscard]] QString ChooseSettingsDirectory(const QString& exeDir, bool exeDirIsSystem, bool exeDirWritable,
                                              bool settingsFileExists, const QString& xdgConfigHome,
                                              const QString& home);

// Pure: whether the folder is one that the system's own programs live in: /bin, /sbin, /usr/bin,
// /usr/sbin, /usr/local/bin, /usr/local/sbin, or /opt and anything below it. A folder given without
// its trailing '/' ("" for the root).
[[nodiscard]] bool IsFixedSystemFolder(const QString& folder);
// Whether the package manager lists the folder among a package's files: a line of a *.list file in
// dpkgInfoDir (/var/lib/dpkg/info on Debian). False where there is no such folder, and for the
// root folder ("").
[[nodiscard]] bool IsListedByPackageManager(const QString& folder, const QString& dpkgInfoDir);
// Whether the program's folder is one of the system: a fixed one (IsFixedSystemFolder), or one that a
// package lists and that lies in /usr, /opt, /bin, /sbin or a /lib* folder. Packages also list the
// users' and temporary folders (/home, /root, /tmp, /var/tmp, /srv) without owning what users put
// there, so a program built or unpacked there keeps its list beside it.
[[nodiscard]] bool IsSystemFolder(const QString& folder, const QString& dpkgInfoDir);

// The start-up pass, once, after the application object exists and before the checksum list is
// created: it sets the diagnostic mode, the standard streams and the signal handling, makes the
// executable's folder current and returns the environment record (the executable's folder and the
// settings file's folder, created when needed), writing what it decided on standard output.
// arguments are DecodeArguments(argc, argv).
[[nodiscard]] AppEnvironment ProcessCommandLine(const QStringList& arguments);
