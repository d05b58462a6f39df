#pragma once

#include <coroutine>
#include <utility>

namespace tarvo::detail {

// An event a single coroutine can wait for; setting it resumes the waiter at once.
// Await it through wait(): the awaiter holds a pointer, so the copy gcc 12 makes
// of an lvalue operand of co_await does no harm.
class OneShotEvent {
public:
    OneShotEvent() = default;
    OneShotEvent(const OneShotEvent &) = delete;
    OneShotEvent &operator=(const OneShotEvent &) = delete;

    bool isSet() const { return m_set; }

    void set()
    {
        if (m_set)
            return;
        m_set = true;
        if (auto waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }

    struct Waiter {
        OneShotEvent *event;
        bool await_ready() const noexcept { return event->m_set; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { event->m_waiter = handle; }
        void await_resume() const noexcept {}
    };
    Waiter wait() { return Waiter{this}; }

private:
    bool m_set = false;
    std::coroutine_handle<> m_waiter;
};

} // namespace tarvo::detail
