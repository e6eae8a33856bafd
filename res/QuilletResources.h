#pragma once

// Registers the program's compiled-in resources (icon set, string table, version table). The
// resources sit in a library archive, whose objects the linker only takes when something refers to
// them; calling this is that reference, so every program that reads a resource calls it first.
// Registering again is harmless.
void InitQuilletResources();
