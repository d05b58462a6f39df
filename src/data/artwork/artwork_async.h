#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo::artwork {

// A one-shot result that any number of coroutines can await. Set once, on the
// UI thread; waiters resume from the event loop, never inside set().
template <typename T>
class Latch {
public:
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    Latch()
        : m_state(std::make_shared<State>())
    {
    }

    bool isSet() const { return m_state->value || m_state->error; }
    void set(T value) { settle([&](State &s) { s.value = std::move(value); }); }
    void fail(std::exception_ptr error) { settle([&](State &s) { s.error = std::move(error); }); }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->value || state->error; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume()
        {
            if (state->error)
                std::rethrow_exception(state->error);
            return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }


private:
    template <typename Fn>
    void settle(Fn fn)
    {
        if (isSet())
            return;
        fn(*m_state);
        for (auto handle : std::exchange(m_state->waiters, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

// Runs `work` on the shared pool and hands its result to `done` on the UI
// thread, unless `context` is gone by then.
template <typename Work, typename Done>
void runOffThread(QObject *context, Work work, Done done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace tarvo::artwork
