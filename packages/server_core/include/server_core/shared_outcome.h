/*
 * Holds one result or exception and hands it to each coroutine that awaits it. wait() gives an
 * awaiter that passes straight through once the outcome is done and otherwise queues its handle;
 * setValue or setError stores the result, then finish() resumes the queue. Nothing is locked, so
 * setting and awaiting belong on one thread.
 */
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo {

// The outcome of one operation that several coroutines wait for (a request
// shared by concurrent callers). Await it through wait(shared_ptr).
template <typename T>
class SharedOutcome {
public:
    bool isDone() const { return m_done; }

    void setValue(T value)
    {
        m_value = std::move(value);
        finish();
    }
    void setError(std::exception_ptr error)
    {
        m_error = std::move(error);
        finish();
    }

    struct Waiter {
        std::shared_ptr<SharedOutcome> outcome;
        bool await_ready() const noexcept { return outcome->m_done; }
        void await_suspend(std::coroutine_handle<> handle) { outcome->m_waiters.push_back(handle); }
        T await_resume() const
        {
            if (outcome->m_error)
                std::rethrow_exception(outcome->m_error);
            return *outcome->m_value;
        }
    };
    static Waiter wait(std::shared_ptr<SharedOutcome> outcome) { return Waiter{std::move(outcome)}; }

private:
    void finish()
    {
        m_done = true;
        // The loop runs over a local list, so a resumed coroutine may drop the outcome.
        auto waiters = std::exchange(m_waiters, {});
        for (auto handle : waiters)
            handle.resume();
    }

    bool m_done = false;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace tarvo
