#pragma once

// Service timers that fire only when a test says so: the factory keeps every
// timer it made, and each remembers its interval and callback.

#include "auth/services/socket_timer.h"

#include <QList>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo::test {

class HandTimer final : public ServiceTimer {
public:
    void start(std::chrono::milliseconds interval, bool, std::function<void()> callback) override
    {
        m_interval = interval;
        m_callback = std::move(callback);
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    std::chrono::milliseconds interval() const { return m_interval; }
    // Runs the callback of a started timer (and fails the test otherwise).
    void fire()
    {
        QVERIFY(m_active);
        m_active = false;
        auto callback = m_callback;
        callback();
    }

private:
    std::chrono::milliseconds m_interval{0};
    bool m_active = false;
    std::function<void()> m_callback;
};

class HandTimers final : public ServiceTimerFactory {
public:
    std::unique_ptr<ServiceTimer> create() override
    {
        auto timer = std::make_unique<HandTimer>();
        last = timer.get();
        created.append(last);
        return timer;
    }
    HandTimer *last = nullptr;
    QList<HandTimer *> created;
};

} // namespace tarvo::test
