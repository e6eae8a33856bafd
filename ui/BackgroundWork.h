#pragma once

#include <functional>

class QWidget;

// Runs work that reads files (a refresh, an add, the start-up load) on a thread of its own, so the
// window never freezes, and returns when it has ended, rethrowing what it threw. While it runs the
// program takes no user input but for the progress window, which appears when the work lasts more
// than a moment and offers a cancel; Esc or the close box of a window asks the work to stop and
// closes that window once it has. The work reports to and obeys GetActiveWork().
// User-interface thread only.
void RunInBackground(const std::function<void()>& work);

// Whether RunInBackground is under way.
[[nodiscard]] bool IsBackgroundWorkRunning();

// Tests only: how long work runs before the progress window appears (a quarter of a second by
// default), so a test can reach the window without making work that lasts long on any machine.
void SetProgressDelayForTesting(int milliseconds);
