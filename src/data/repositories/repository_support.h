#pragma once

// Small pieces the repositories share: their logging category, the settling of
// several concurrent requests, a time limit on one request, the check that a
// user-scoped repository is still the registered one, and a replaceable clock.

#include "data/async/bounded_concurrency.h"
#include "data/async/completion_notifier.h"

#include "server_core/device_info.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcRepositories)

namespace tarvo {

// The wall clock.
qint64 systemNowMs();

// One warning or debug line of the repositories (kept out of coroutine bodies).
void repositoryWarning(const QString &text);
void repositoryDebug(const QString &text);

// The text of a failure as the warnings print it.
QString failureText(const std::exception_ptr &error);

// The outcome of one of several requests awaited together.
template <class T>
struct Settled {
    std::optional<T> value;
    std::exception_ptr error;
    bool ok() const { return !error; }
};

namespace repo_detail {

template <class T>
struct SettleState {
    std::vector<Settled<T>> out;
    int pending = 0;
    CompletionNotifier done;

    void set(std::size_t index, T value) { out[index].value.emplace(std::move(value)); }
    void fail(std::size_t index, std::exception_ptr error) { out[index].error = std::move(error); }
    void finishOne()
    {
        if (--pending == 0)
            done.fire();
    }
    std::vector<Settled<T>> take() { return std::move(out); }
};

template <class T>
QCoro::Task<void> settleOne(QCoro::Task<T> task, std::shared_ptr<SettleState<T>> state, std::size_t index)
{
    try {
        T value = co_await std::move(task);
        state->set(index, std::move(value));
    } catch (...) {
        state->fail(index, std::current_exception());
    }
    state->finishOne();
}

} // namespace repo_detail

// Waits for every task (they run concurrently: tasks start when created) and
// gives each one's value or failure, in the order given.
template <class T>
QCoro::Task<std::vector<Settled<T>>> settleAll(std::vector<QCoro::Task<T>> tasks)
{
    auto state = std::make_shared<repo_detail::SettleState<T>>();
    state->out.resize(tasks.size());
    state->pending = int(tasks.size()) + 1;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        repo_detail::settleOne<T>(std::move(tasks[i]), state, i);
    state->pending -= 1;
    if (state->pending > 0)
        co_await qCoro(&state->done, &CompletionNotifier::fired);
    auto result = state->take();
    co_return result;
}

// The first failure in order, rethrown; otherwise the values in order.
template <class T>
std::vector<T> valuesOrFirstFailure(std::vector<Settled<T>> settled)
{
    std::vector<T> values;
    values.reserve(settled.size());
    for (auto &s : settled) {
        if (s.error)
            std::rethrow_exception(s.error);
        values.push_back(std::move(*s.value));
    }
    return values;
}

// Runs the task for at most `limit` on the clock; a late task raises
// OperationTimeout after logging "<prefix>Timeout <label>". The request itself
// runs on; its answer is dropped.
template <class T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit, std::shared_ptr<Clock> clock,
                             QString label, QString prefix = QStringLiteral("MultiServer: "))
{
    try {
        T value = co_await awaitWithTimeout<T>(std::move(task), limit, std::move(clock));
        co_return value;
    } catch (const OperationTimeout &) {
        repositoryWarning(prefix + QStringLiteral("Timeout ") + label);
        throw;
    }
}

// A task that is complete at once.
template <class T>
QCoro::Task<T> readyTask(T value)
{
    co_return value;
}

// The short authorization header, MediaBrowser Token="<token>": of the
// companion-plugin requests and of book downloads.
QByteArray pluginAuthorizationHeader(const DeviceInfo &device, const QString &token);

} // namespace tarvo
