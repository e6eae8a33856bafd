#include "ui/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

WindowPlacement WindowPlacement::Centred(QSize clientSize, QMargins frame, QRect available)
{
    const QSize room = available.marginsRemoved(frame).size();
    const QSize size = clientSize.boundedTo(room.expandedTo(QSize(1, 1)));
    QRect outer(QPoint(0, 0), size.grownBy(frame));
    outer.moveCenter(available.center());
    // Inside on the right and at the bottom first, so that what cannot fit (never the title bar)
    // is what is left out.
    outer.moveRight(std::min(outer.right(), available.right()));
    outer.moveBottom(std::min(outer.bottom(), available.bottom()));
    outer.moveLeft(std::max(outer.left(), available.left()));
    outer.moveTop(std::max(outer.top(), available.top()));
    return {outer.marginsRemoved(frame), outer};
}

void WindowPlacement::PlaceOnPointersScreen(QWidget& window)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QMargins frame = window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
        frame = QMargins(border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + border,
                         border, border);
    }
    const WindowPlacement placement = Centred(window.size(), frame, screen->availableGeometry());
    if (placement.client.size() != window.size()) {
        // No window opens larger than its screen, not even one whose smallest size is larger.
        window.setMinimumSize(window.minimumSize().boundedTo(placement.client.size()));
        window.resize(placement.client.size());
    }
    // A window's position is its frame's.
    window.move(placement.outer.topLeft());
}
