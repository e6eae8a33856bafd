#pragma once


#include <QString>
#include <QStringList>

struct AppEnvironment;
class QObject;

// The outcome of reading the command line, without touching the process.
struct CommandLineResult {
    int switchCount = 0;   // how many arguments equal "-Q406" exactly
    QString exeDir;        // absolute directory of the executable; empty for the root directory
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

// Pure: where the settings file lives. Beside the executable whenever that folder may be written or
// already holds a Quillet.ini; otherwise in $XDG_CONFIG_HOME/quillet, or ~/.config/quillet when
// the variable is empty or not absolute.
[[nodiscard]] QString ChooseSettingsDirectory(const QString& exeDir, bool exeDirWritable, bool settingsFileExists,
                                              const QString& xdgConfigHome, const QString& home);

// The start-up pass, once, after the application object exists and before the checksum list is
// created (the list's settings file lies in the directory set here). In this order: for each diagnostic switch sets m_debugMode and writes
// "DEBUGMODE ON" to standard output as inherited; in diagnostic mode binds standard output and
// input to the controlling terminal (if any) and installs the console's signal handling, otherwise
// binds both to /dev/null and installs the shut-down signal handling; writes the start lines; stores the executable's directory in the environment, makes
// it the current directory and writes it; chooses the settings file's folder (ChooseSettingsDirectory,
// created when needed) and writes the settings file's path on a line of its own. arguments are DecodeArguments(argc, argv); the directory is
// resolved against the current directory at the time of the call. Always returns 1.
int ProcessCommandLine(AppEnvironment* environment, const QStringList& arguments);
