#pragma once

// A time limit on one awaited task, measured on a Clock: the task's value when
// it answers in time, else OperationTimeout. The late task is not cancelled:
// it runs on and its answer (or failure) is dropped.
//
//     const Json page = co_await withinTimeLimit(clock, 3s, api.getItems(query));

#include <async_support/clock.h>
#include <async_support/operation_timeout.h>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace tarvo {

namespace time_limit_detail {

template <class T>
struct Race {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    bool done = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;

    void finish()
    {
        done = true;
        if (std::coroutine_handle<> h = std::exchange(waiter, {}))
            h.resume();
    }
};

// Holds a plain pointer: the awaiting coroutine keeps the race alive, and a
// temporary awaiter owning a reference would be destroyed twice by g++ 12.
template <class T>
struct RaceAwaiter {
    Race<T> *race;
    bool await_ready() const noexcept { return race->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { race->waiter = handle; }
    void await_resume() const noexcept {}
};

template <class T>
QCoro::Task<void> runRace(QCoro::Task<T> task, std::shared_ptr<Race<T>> race)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (!race->done)
                race->value.emplace(true);
        } else {
            T value = co_await std::move(task);
            if (!race->done)
                race->value.emplace(std::move(value));
        }
    } catch (...) {
        if (!race->done)
            race->error = std::current_exception();
    }
    if (!race->done)
        race->finish();
}

} // namespace time_limit_detail

// `what` names the operation in the time-out's text.
template <class T>
QCoro::Task<T> withinTimeLimit(std::shared_ptr<Clock> clock, std::chrono::milliseconds limit, QCoro::Task<T> task,
                               const char *what = "operation")
{
    auto race = std::make_shared<time_limit_detail::Race<T>>();
    std::unique_ptr<Timer> timer = clock->singleShot(std::max(limit, std::chrono::milliseconds(0)), [race] {
        if (race->done)
            return;
        race->timedOut = true;
        race->finish();
    });
    time_limit_detail::runRace<T>(std::move(task), race);
    time_limit_detail::RaceAwaiter<T> waiting{race.get()};
    co_await waiting;
    timer.reset();
    if (race->timedOut)
        throw OperationTimeout(std::string("The ") + what + " timed out");
    if (race->error)
        std::rethrow_exception(race->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*race->value);
}

} // namespace tarvo
