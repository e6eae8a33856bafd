#pragma once

class MainWindowCloser;

// Registers the window that the shut-down signal asks to close; nullptr clears it. The main window
// registers itself and clears the reference from its destructor, so a late signal never reaches a
// window that no longer exists. User-interface thread only.
void SetConsoleMainWindow(MainWindowCloser* mainWindow);

// Takes over SIGINT, SIGQUIT and SIGTERM for the rest of the process. The signal handler only
// writes the signal's number into a pipe; a socket notifier on the calling thread reads it there and
// hands it to ConsoleCtrlHandler, so no window or Qt code ever runs inside a signal handler. SIGHUP
// and every other signal keep their disposition.
// Needs the QCoreApplication to exist and must be called on its thread (the user-interface thread);
// without one nothing is changed and the result is false. A second call changes nothing.
bool InstallConsoleCtrlHandler();

// What a received signal does, on the user-interface thread: SIGTERM (the system shuts down) asks
// the registered main window to close, which leads to the normal tear-down where the list is saved;
// SIGINT and SIGQUIT (Ctrl+C, Ctrl+\ in the terminal) are consumed, so they do not end the program.
void ConsoleCtrlHandler(int signalNumber);
