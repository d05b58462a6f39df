#pragma once

#include <async_support/clock.h>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

// True for a server failure that says nothing about the request itself: a
// time-out or a lost connection.
bool isNetworkException(const std::exception_ptr &error);
// Worth another try when saving settings: a network failure, or an answer of
// 408, 429 or 500 and above (no status counts as 0).
bool isTransientSaveFailure(const std::exception_ptr &error);

// Runs a settings save, retrying transient failures after each back-off in
// turn (250 ms, 1 s, 3 s by default, waited on the clock); any other failure,
// or one after the last back-off, propagates unchanged.
template <class T>
QCoro::Task<T> retryOnTransientFailure(std::shared_ptr<Clock> clock, std::function<QCoro::Task<T>()> operation,
                                       std::vector<std::chrono::milliseconds> backoff = {
                                           std::chrono::milliseconds(250), std::chrono::milliseconds(1000),
                                           std::chrono::milliseconds(3000)})
{
    for (std::size_t attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await operation();
        } catch (...) {
            failure = std::current_exception();
        }
        if (attempt >= backoff.size() || !isTransientSaveFailure(failure))
            std::rethrow_exception(failure);
        co_await clock->after(backoff[attempt]);
    }
}

} // namespace tarvo
