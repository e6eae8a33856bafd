#pragma once

#include <QIcon>

// The program's icon: one picture at 16, 24, 32, 48 and 256 pixels, from the compiled-in resources.
// Qt picks the size that fits each place (title bar, task bar, About box).
[[nodiscard]] QIcon LoadAppIcon();
