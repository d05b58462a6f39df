#pragma once

// Fan-out helpers that cap how many asynchronous calls run at once. Included
// only by the loaders that fan out; everything runs on the UI thread's event
// loop, so the shared state is touched between awaits without locking.

#include "data/async/completion_notifier.h"
#include <async_support/clock.h>
#include "data/text/error_description.h"

#include <QCoroSignal>
#include <signal_wait/await_signal_once.h>
#include <QCoroTask>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>
#include "server_core/errors.h"

Q_DECLARE_LOGGING_CATEGORY(lcBoundedFetch)

namespace tarvo {

namespace bounded_detail {

template <class T>
struct TaskValue;
template <class T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};

template <class In, class Out>
struct MapState {
    std::vector<In> inputs;
    std::function<QCoro::Task<Out>(const In &)> fn;
    std::vector<std::optional<Out>> results;
    std::size_t next = 0;
    int running = 0;
    std::exception_ptr failure;
    CompletionNotifier done;

    std::optional<std::size_t> take()
    {
        if (next >= inputs.size())
            return std::nullopt;
        return next++;
    }
    void store(std::size_t index, Out value) { results[index].emplace(std::move(value)); }
    void fail(std::exception_ptr error)
    {
        if (!failure)
            failure = std::move(error);
    }
    void finishWorker()
    {
        if (--running == 0)
            done.fire();
    }
    std::vector<Out> collect()
    {
        if (failure)
            std::rethrow_exception(failure);
        std::vector<Out> out;
        out.reserve(results.size());
        for (auto &r : results)
            out.push_back(std::move(*r));
        return out;
    }
};

template <class In, class Out>
QCoro::Task<void> mapWorker(std::shared_ptr<MapState<In, Out>> state)
{
    for (;;) {
        const std::optional<std::size_t> index = state->take();
        if (!index)
            break;
        try {
            Out value = co_await state->fn(state->inputs[*index]);
            state->store(*index, std::move(value));
        } catch (...) {
            // This worker stops; the others use up the inputs before the call fails.
            state->fail(std::current_exception());
            break;
        }
    }
    state->finishWorker();
}

template <class T>
struct RaceState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    CompletionNotifier notifier;

    T take()
    {
        if (!done)
            throw OperationTimeout("The operation timed out");
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <class T>
QCoro::Task<void> raceRunner(QCoro::Task<T> task, std::shared_ptr<RaceState<T>> state)
{
    try {
        T value = co_await std::move(task);
        state->value.emplace(std::move(value));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->notifier.fire();
}

template <class Key, class Result>
struct BatchState {
    std::vector<Key> keys;
    std::function<QCoro::Task<std::vector<Result>>(const Key &)> fetch;
    std::function<void(const std::vector<Result> &)> onBatch;
    std::chrono::milliseconds budget{0};
    std::shared_ptr<Clock> clock;
    qint64 startedMs = 0;
    std::vector<Result> collected;
    std::size_t next = 0;
    int running = 0;
    bool finished = false;
    CompletionNotifier done;

    std::chrono::milliseconds remaining() const
    {
        return budget - std::chrono::milliseconds(clock->elapsedMs() - startedMs);
    }
    bool mayStartAnother() const { return !finished && next < keys.size() && remaining().count() > 0; }
    // Keeps an answer that arrived inside the budget; false ends the worker.
    bool accept(std::vector<Result> batch)
    {
        if (finished || remaining().count() <= 0)
            return false;
        collected.insert(collected.end(), batch.begin(), batch.end());
        try {
            if (onBatch)
                onBatch(batch);
        } catch (...) {
            // Costs only this batch's notice.
            qCWarning(lcBoundedFetch).noquote() << "a batch listener failed:" << failureReason();
        }
        return true;
    }
    void finishWorker()
    {
        if (--running == 0)
            done.fire();
    }
    std::vector<Result> finish()
    {
        finished = true;
        return collected;
    }
};

template <class Key, class Result>
QCoro::Task<void> batchWorker(std::shared_ptr<BatchState<Key, Result>> state);

} // namespace bounded_detail

// Awaits a task for at most `timeout` on the clock; raises OperationTimeout
// when it has not finished by then (the task itself runs on and its result is
// dropped).
template <class T>
QCoro::Task<T> awaitWithTimeout(QCoro::Task<T> task, std::chrono::milliseconds timeout, std::shared_ptr<Clock> clock)
{
    auto state = std::make_shared<bounded_detail::RaceState<T>>();
    bounded_detail::raceRunner<T>(std::move(task), state);
    if (!state->done) {
        std::unique_ptr<Timer> limit =
            clock->singleShot(std::max(timeout, std::chrono::milliseconds(0)), [state] { state->notifier.fire(); });
        co_await awaitSignalOnce(&state->notifier, &CompletionNotifier::fired);
    }
    co_return state->take();
}

// Runs fn over the inputs with at most `concurrency` calls in flight, started in
// index order; the results come back in input order. When a call fails, the
// whole call fails with the first failure once the other workers are done.
// A concurrency below 1 counts as 1.
template <class In, class Fn, class Out = typename bounded_detail::TaskValue<std::invoke_result_t<Fn &, const In &>>::type>
QCoro::Task<std::vector<Out>> mapBounded(std::vector<In> inputs, int concurrency, Fn fn)
{
    if (inputs.empty())
        co_return std::vector<Out>{};
    auto state = std::make_shared<bounded_detail::MapState<In, Out>>();
    state->results.resize(inputs.size());
    state->inputs = std::move(inputs);
    state->fn = std::move(fn);
    const int workers = int(std::min<std::size_t>(std::size_t(std::max(concurrency, 1)), state->inputs.size()));
    state->running = workers;
    for (int i = 0; i < workers; ++i)
        bounded_detail::mapWorker<In, Out>(state);
    if (state->running > 0)
        co_await qCoro(&state->done, &CompletionNotifier::fired);
    co_return state->collect();
}

inline constexpr std::chrono::milliseconds kProgressiveBatchBudget{10'000};

// Fetches the batches two at a time inside the time budget, measured on the
// clock. Each batch that answers in time is handed to onBatch at once; the
// result holds those batches' results in order of arrival. Failed and late
// batches are left out.
template <class Key, class Fn,
          class Result = typename bounded_detail::TaskValue<std::invoke_result_t<Fn &, const Key &>>::type::value_type>
QCoro::Task<std::vector<Result>> collectProgressiveBatches(std::vector<Key> keys, Fn fetch,
                                                            std::type_identity_t<std::function<void(const std::vector<Result> &)>> onBatch,
                                                            std::shared_ptr<Clock> clock,
                                                            std::chrono::milliseconds budget = kProgressiveBatchBudget)
{
    if (keys.empty())
        co_return std::vector<Result>{};
    auto state = std::make_shared<bounded_detail::BatchState<Key, Result>>();
    state->keys = std::move(keys);
    state->fetch = std::move(fetch);
    state->onBatch = std::move(onBatch);
    state->budget = budget;
    state->clock = std::move(clock);
    state->startedMs = state->clock->elapsedMs();
    const int workers = int(std::min<std::size_t>(2, state->keys.size()));
    state->running = workers;
    for (int i = 0; i < workers; ++i)
        bounded_detail::batchWorker<Key, Result>(state);
    if (state->running > 0)
        co_await awaitSignalOnce(&state->done, &CompletionNotifier::fired, state->clock.get(),
                                 std::max(state->remaining(), std::chrono::milliseconds(0)));
    co_return state->finish();
}

namespace bounded_detail {

// Holds the state (and with it the caller's function object) until the fetch
// ends, also when the fetch outlives the budget.
template <class Key, class Result>
QCoro::Task<std::vector<Result>> fetchBatch(std::shared_ptr<BatchState<Key, Result>> state, std::size_t index)
{
    std::vector<Result> answer = co_await state->fetch(state->keys[index]);
    co_return answer;
}

template <class Key, class Result>
QCoro::Task<void> batchWorker(std::shared_ptr<BatchState<Key, Result>> state)
{
    while (state->mayStartAnother()) {
        const std::size_t index = state->next++;
        std::optional<std::vector<Result>> batch;
        try {
            std::vector<Result> answer =
                co_await awaitWithTimeout(fetchBatch<Key, Result>(state, index), state->remaining(), state->clock);
            batch.emplace(std::move(answer));
        } catch (...) {
            // Left out; the next key is still fetched.
            qCDebug(lcBoundedFetch).noquote() << "a batch failed or was late:" << failureReason();
        }
        if (state->finished)
            break;
        if (batch && !state->accept(std::move(*batch)))
            break;
    }
    state->finishWorker();
}

} // namespace bounded_detail

} // namespace tarvo
