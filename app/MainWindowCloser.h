#pragma once

// What the console handler needs of the main window: a close request that is queued, never
// waited for. The main window implements it, registers itself with SetConsoleMainWindow(this) and
// clears the registration with SetConsoleMainWindow(nullptr) from its destructor.
class MainWindowCloser {
public:
    virtual ~MainWindowCloser() = default;
    // Called on the user-interface thread, from its event loop, when the system asks the program to
    // end (SIGTERM). Queues the close of the window and returns.
    virtual void RequestClose() = 0;
};
