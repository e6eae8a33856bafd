#pragma once

#include <functional>

// ConsoleCtrlHandler keeps the name of the console's control handler it stands for: the console's
// events (Ctrl+C, Ctrl+Break, shut-down, close) arrive here as POSIX signals.

// What a close request (the shut-down signal) does: start-up sets it to stop its work and close the
// main window, and clears it (an empty function) before the window goes, so a late signal never
// reaches a window that no longer exists. The handler is called on the user-interface thread and
// must return at once. User-interface thread only.
void SetCloseRequestHandler(std::function<void()> handler);

// Takes over SIGINT, SIGQUIT and SIGTERM for the rest of the process. The signal handler only
// writes the signal's number into a pipe; a socket notifier on the calling thread reads it there and
// hands it to ConsoleCtrlHandler, so no window or Qt code ever runs inside a signal handler. SIGHUP
// and every other signal keep their disposition.
// Needs the QCoreApplication to exist and must be called on its thread (the user-interface thread);
// without one nothing is changed and the result is false. A second call changes nothing.
bool InstallConsoleCtrlHandler();

// The same pipe and notifier outside diagnostic mode, for SIGTERM, SIGINT and SIGHUP: a logout, a
// kill or Ctrl+C in the terminal that started the program closes the main window as Esc does, so
// the list is saved. A second call, or a call after InstallConsoleCtrlHandler, changes nothing.
bool InstallShutdownSignalHandler();

// What a received signal does in diagnostic mode, on the user-interface thread: SIGTERM (the system
// shuts down) asks the registered main window to close, which leads to the normal tear-down where
// the list is saved; SIGINT and SIGQUIT (Ctrl+C, Ctrl+\ in the terminal) are consumed, so they do
// not end the program.
void ConsoleCtrlHandler(int signalNumber);
// What a received signal does outside diagnostic mode: every one asks the main window to close.
void ShutdownSignalHandler(int signalNumber);

// Hands signals that arrived while the event loop was not running (during start-up work) to their
// handler now.
void DeliverPendingSignals();
// Whether a close request has arrived in this run: one that comes before the main window shows
// ends the run once the step at hand is over, without showing the window.
[[nodiscard]] bool IsCloseRequested();
