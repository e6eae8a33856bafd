// Compiled with the store library's settings: the window lies above the store, so its header must not
// be found.
#include "ui/CQuilletDlg.h"
