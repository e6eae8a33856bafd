#pragma once

#include "ui/Command.h"

#include <span>

// Every command of the main window, each declared once, in the order the window shows them: the
// pane's buttons in their template's (and tab) order, then the context menu's entries from the top.
// The table lives as long as the program.
[[nodiscard]] std::span<const Command> WindowCommands();
