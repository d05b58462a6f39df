#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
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
        const auto waiters = std::exchange(m_state->waiters, {});
        // While the application object is torn down no event loop runs again:
        // the waiters stay suspended rather than be posted to nothing.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        for (auto handle : waiters)
            QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

// Carries the end of a job from a worker thread to its context's thread. The
// queued connection is what makes this safe: it is cut, and a result already
// posted is dropped, when the context is destroyed, whichever thread finishes
// first. Nothing here needs the application object, which is already gone
// while its destructor drains the shared pool.
class OffThreadRelay : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

// Runs `work` on `pool` and hands its result to `done` on the context's
// thread, unless the context is gone by then. `work` must not touch the
// context: it may run after the context is destroyed.
template <typename Work, typename Done>
void runOffThread(QObject *context, Work work, Done done, QThreadPool *pool = QThreadPool::globalInstance())
{
    using Result = std::invoke_result_t<Work &>;
    auto result = std::make_shared<std::optional<Result>>();
    auto relay = std::make_shared<OffThreadRelay>();
    QObject::connect(
        relay.get(), &OffThreadRelay::finished, context,
        [result, done = std::move(done)]() mutable { done(std::move(**result)); }, Qt::QueuedConnection);
    pool->start([relay, result, work = std::move(work)]() mutable {
        result->emplace(work());
        emit relay->finished();
    });
}

} // namespace tarvo::artwork
