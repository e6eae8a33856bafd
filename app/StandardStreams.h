#pragma once

// Binding of standard output and standard input (both the descriptors and the C streams on them).
// Whatever was written to standard output before is flushed to where it was going.

// Points both at the process's controlling terminal. Without one, both stay as inherited and the
// result is false.
bool BindStandardStreamsToTerminal();

// Points both at /dev/null: what is written is discarded, reads see the end of the input. The
// result is false, nothing changed, when /dev/null cannot be opened.
bool BindStandardStreamsToNullDevice();
