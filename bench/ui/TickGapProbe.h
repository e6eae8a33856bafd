#pragma once

#include "ui/BackgroundWork.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

// The longest time the user-interface thread goes without handling an event, between Start and
// Stop: the largest gap between the ticks of a timer of 1 ms on that thread.
class TickGapProbe {
public:
    TickGapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Tick(); });
    }

    // work: the background work whose running the probe notes, if any.
    void Start(const BackgroundWork* work = nullptr)
    {
        m_work = work;
        m_largest = {};
        m_sawBackgroundWork = false;
        m_last = std::chrono::steady_clock::now();
        m_timer.start();
    }

    // The largest gap in milliseconds, the time since the last tick included.
    double Stop()
    {
        Tick();
        m_timer.stop();
        return std::chrono::duration<double, std::milli>(m_largest).count();
    }

    // Whether a tick fell while the background work was under way.
    [[nodiscard]] bool SawBackgroundWork() const { return m_sawBackgroundWork; }

private:
    void Tick()
    {
        const auto now = std::chrono::steady_clock::now();
        m_largest = std::max(m_largest, now - m_last);
        m_last = now;
        m_sawBackgroundWork = m_sawBackgroundWork || (m_work && m_work->IsRunning());
    }

    QTimer m_timer;
    const BackgroundWork* m_work = nullptr;
    std::chrono::steady_clock::time_point m_last;
    std::chrono::steady_clock::duration m_largest{};
    bool m_sawBackgroundWork = false;
};
