#pragma once

#include <QRect>

// How far the window frame would reach into the client area on each side, in pixels.
struct GlassMargins {
    int cxLeftWidth = 0;
    int cxRightWidth = 0;
    int cyTopHeight = 0;
    int cyBottomHeight = 0;

    friend bool operator==(const GlassMargins&, const GlassMargins&) = default;
};

// The margins that frame the pane: the distances from each edge of the main window's client area
// to the same edge of the pane's outer rectangle, both in screen coordinates. A pane that reaches
// past the client area gives a negative margin, passed on as it is.
[[nodiscard]] GlassMargins ComputeGlassMargins(const QRect& clientOnScreen, const QRect& paneOnScreen);
