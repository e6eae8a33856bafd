#include "ui/GlassMargins.h"

GlassMargins ComputeGlassMargins(const QRect& clientOnScreen, const QRect& paneOnScreen)
{
    // Edges as left/top plus size, so right and bottom lie one past the last pixel on both sides and
    // the differences are exact pixel counts.
    const int clientRight = clientOnScreen.x() + clientOnScreen.width();
    const int clientBottom = clientOnScreen.y() + clientOnScreen.height();
    const int paneRight = paneOnScreen.x() + paneOnScreen.width();
    const int paneBottom = paneOnScreen.y() + paneOnScreen.height();
    return {
        paneOnScreen.x() - clientOnScreen.x(),
        clientRight - paneRight,
        paneOnScreen.y() - clientOnScreen.y(),
        clientBottom - paneBottom,
    };
}
