#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

// Runs check once a widget of type T is open in its own event loop: the active popup (a menu) or
// the active modal window (a dialog that has also taken the keyboard focus). The check is posted
// again, through the event loop, every few milliseconds until then (for up to 20 seconds: work that
// reads files runs before some windows open).
template <typename T>
void WhenOpen(std::function<void(T*)> check, int attemptsLeft = 4000)
{
    QTimer::singleShot(5, qApp, [check = std::move(check), attemptsLeft]() mutable {
        T* widget = qobject_cast<T*>(QApplication::activePopupWidget());
        if (!widget) {
            widget = qobject_cast<T*>(QApplication::activeModalWidget());
            if (widget && !widget->isActiveWindow())
                widget = nullptr;
        }
        if (widget) {
            check(widget);
        } else if (attemptsLeft > 0) {
            WhenOpen<T>(std::move(check), attemptsLeft - 1);
        } else {
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " opened";
            // Ends whatever run is waiting for the check, so the failure does not hang the tests.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (qobject_cast<T*>(top) && top->isVisible())
                    top->close();
            }
        }
    });
}
