#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where a top-level window opens: centred on the available area of a screen, wholly inside it,
// its frame (title bar included) as well as its client area.
struct WindowPlacement {
    // The client area's geometry. Its size is the size asked for, made smaller only where the area
    // has no room for it with its frame.
    QRect client;
    // The same with the frame around it.
    QRect outer;

    // frame: what the window system adds around the client area.
    [[nodiscard]] static WindowPlacement Centred(QSize clientSize, QMargins frame, QRect available);

    // Moves (and where it must, shrinks, below its minimum size too) the window onto the screen that holds the pointer, else the
    // primary screen. Before the window is first mapped the window system has not told its frame;
    // a title bar of the style's height is assumed then.
    static void PlaceOnPointersScreen(QWidget& window);
};
