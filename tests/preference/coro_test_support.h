/*
 * Lets a test check how a coroutine fails: the exception is caught inside a wrapping coroutine, so
 * the blocking wait ends on an ordinary value, and failsWith rethrows that value to test its type.
 */
#pragma once

#include <QCoroTask>

#include <exception>

namespace tarvo::test {

// QCoro::waitFor() never returns when the awaited task fails; this returns the
// failure instead (null on success).
struct TaskOutcome {
    std::exception_ptr failure;
};

inline QCoro::Task<TaskOutcome> catchFailure(QCoro::Task<void> task)
{
    try {
        co_await task;
    } catch (...) {
        co_return TaskOutcome{std::current_exception()};
    }
    co_return TaskOutcome{};
}

inline std::exception_ptr failureOf(QCoro::Task<void> task)
{
    return QCoro::waitFor(catchFailure(std::move(task))).failure;
}

template <class E>
bool failsWith(QCoro::Task<void> task, QString *message = nullptr)
{
    const std::exception_ptr failure = failureOf(std::move(task));
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const E &error) {
        // Written only on a match, so the caller's text stays untouched when the task succeeds or
        // fails with another type.
        if (message)
            *message = QString::fromUtf8(error.what());
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tarvo::test
