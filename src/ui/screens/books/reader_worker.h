#pragma once

// What the reader's parts share inside the books folder: their logging
// category and work for a worker thread whose failure comes back as itself
// (a plain QtConcurrent run would wrap it into an exception without its
// message).

#include <QFuture>
#include <QLoggingCategory>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcBookReader)

template <typename T>
struct ReaderWorkerResult {
    std::optional<T> value;
    std::exception_ptr error;
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <typename F>
auto onReaderWorker(F work, QThreadPool *pool = QThreadPool::globalInstance())
    -> QFuture<ReaderWorkerResult<std::invoke_result_t<F>>>
{
    using T = std::invoke_result_t<F>;
    return QtConcurrent::run(pool, [work = std::move(work)]() {
        ReaderWorkerResult<T> result;
        try {
            result.value = work();
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    });
}

} // namespace tarvo
