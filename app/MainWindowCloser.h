#pragma once

// What the console handler needs of the main window: a close request that is queued, never
// waited for. The main window implements it and registers itself for its lifetime.
class MainWindowCloser {
public:
    virtual ~MainWindowCloser() = default;
    virtual void RequestClose() = 0;
};
