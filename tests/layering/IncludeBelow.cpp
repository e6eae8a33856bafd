// Compiled with the store library's settings: the engine lies below the store.
#include "engine/CMD5Checksum.h"
