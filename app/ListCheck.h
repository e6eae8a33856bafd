#pragma once

#include <QString>

// quillet --check: every listed file read again, without a window or a display, and compared with
// what the last run stored. For scripts and timers, so its output is a stable form:
//
//     <state> <path>        one line on standard output per file that is not unchanged, in list
//                           order; state is changed, changed-without-write, not-found, unreadable or
//                           new; a path holding a line break or a backslash is written with "\n" and
//                           "\\" and the line starts with "\", as md5sum writes such names
//     files=N unchanged=N changed=N changed-without-write=N not-found=N unreadable=N new=N
//                           the last line
//
// Exit codes (ListCheckExit). The settings file is only read, never written: a window that holds the
// list may run meanwhile. SIGINT and SIGTERM stop the reads; the check then ends with 128 plus the
// signal's number and prints no summary. A progress line goes to standard error when it is a terminal.
enum ListCheckExit : int {
    kAllUnchangedOrNew = 0,
    kChangedOrMissing = 1,  // a file changed (either kind), is not found or cannot be read
    kCheckFailed = 2,       // no settings file, or one that cannot be read
};

// Runs the check on the settings file; the exit code.
[[nodiscard]] int RunListCheck(const QString& settingsFile);
