#pragma once

#include <QString>
#include <QStringList>

struct AppEnvironment;
class MainWindowCloser;

// The outcome of reading the command line, without touching the process.
struct CommandLineResult {
    int switchCount = 0;   // how many arguments equal "-Q406" exactly
    QString exeDir;        // absolute directory of the executable
};

// Pure: counts the diagnostic switch and derives the executable's directory from the first
// argument, made absolute against startDir; a first argument without '/' gives
// runningExecutableDir.
[[nodiscard]] CommandLineResult ParseCommandLine(const QStringList& arguments, const QString& startDir,
                                                 const QString& runningExecutableDir);

// The start-up pass: remembers the main window for the console handler, sets the diagnostic flag
// and the executable's directory in the environment, binds standard output and input to the
// terminal or to /dev/null, writes the diagnostic lines, installs the signal handling in
// diagnostic mode and makes the directory current. Always returns 1.
int ProcessCommandLine(AppEnvironment* environment, MainWindowCloser* mainWindow, const QStringList& arguments);

// Registers the window that a shut-down signal asks to close; nullptr clears it.
void SetConsoleMainWindow(MainWindowCloser* mainWindow);
