#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program beside the diagnostic switch.
enum class ProgramMode {
    Window,      // the window, with the paths to add (if any)
    Check,       // --check / -c: the list's files compared with what was stored, without a window
    Help,        // --help / -h: the usage on standard output
    UsageError,  // an option the program does not know, or paths given to the check
};

struct ProgramArguments {
    ProgramMode mode = ProgramMode::Window;
    // Files and folders to add, absolute (relative ones taken from the start directory) and
    // cleaned, in the order given.
    QStringList paths;
    // The argument that made the command line a usage error.
    QString offending;
};

// Pure: reads the arguments after the program's own name. The diagnostic switch ("-Q406", whole and
// exact) and Qt's own options with their values mean nothing here; "--" ends the options, so a file
// whose name starts with "-" can be named after it. Any other argument starting with "--" that is
// not one of the program's options is a usage error; an argument starting with a single "-" that is
// neither the switch nor Qt's is a path.
[[nodiscard]] ProgramArguments ReadProgramArguments(const QStringList& arguments, const QString& startDir);

// The usage, in Japanese, ending with a line break.
[[nodiscard]] QString UsageText();
