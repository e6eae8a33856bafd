/*
 * Reads the command line, then prints usage, reports a usage error, runs the list check without a
 * window, or opens the windowed application with the paths given.
 */
#include "app/CommandLine.h"
#include "app/ListCheck.h"
#include "app/ProgramArguments.h"
#include "platform/FileSystemPath.h"
#include "ui/CQuilletApp.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // Read before anything changes the directory: relative paths mean the one the program started in.
    const QStringList arguments = DecodeArguments(argc, argv);
    // When CurrentDirectoryPath yields no value, QDir::currentPath() is the base for relative
    // paths.
    const ProgramArguments program =
        ReadProgramArguments(arguments, CurrentDirectoryPath().value_or(QDir::currentPath()));
    switch (program.mode) {
    case ProgramMode::Help:
        std::fputs(UsageText().toUtf8().constData(), stdout);
        return 0;
    case ProgramMode::UsageError:
        std::fprintf(stderr, "quillet: %s\n%s", EncodeFileName(program.offending).constData(),
                     UsageText().toUtf8().constData());
        // Exit status 2 marks a usage error, apart from 0 for help.
        return 2;
    case ProgramMode::Check:
        return RunListCheck(ProgramSettingsFile(arguments));
    case ProgramMode::Window:
        break;
    }
    CQuilletApp application(argc, argv, program.paths);
    return application.InitInstance();
}
