#pragma once

// Blocking wait for a coroutine in tests. Unlike QCoro::waitFor (0.8), a task
// that throws rethrows here instead of leaving the event loop running forever.

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>

namespace tarvo::test {

namespace detail {

template <typename T>
QCoro::Task<void> runInto(QCoro::Task<T> &task, std::optional<T> &out, std::exception_ptr &error, bool &done,
                          QEventLoop &loop)
{
    try {
        out.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<void> runVoid(QCoro::Task<void> &task, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

[[noreturn]] inline void timedOut()
{
    // The waiting coroutine still refers to this stack frame: nothing sane is left to do.
    qFatal("awaitTask: the task did not finish in time");
}

} // namespace detail

// Runs the event loop until the task finishes; returns its value or rethrows its
// exception (QCoro::waitFor hangs on exceptions).
template <typename T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 20000)
{
    QEventLoop loop;
    std::optional<T> out;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runInto(task, out, error, done, loop);
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        detail::timedOut();
    if (error)
        std::rethrow_exception(error);
    return std::move(*out);
}

inline void awaitTask(QCoro::Task<void> task, int timeoutMs = 20000)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runVoid(task, error, done, loop);
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        detail::timedOut();
    if (error)
        std::rethrow_exception(error);
}

} // namespace tarvo::test
