#pragma once

// A cached, read-only piece of server data shared by the administration
// screens: idle until first read or watched, then loading, a value or an
// error. The last value stays readable while it is fetched again. One fetch
// runs at a time; an invalidation during a fetch drops that fetch's late
// reply (its ticket turns stale) and fetches again once it has ended.
// Invalidating a watched query fetches again on the next turn of the event
// loop (several invalidations in one turn fetch once); an unwatched one
// fetches on its next read.

#include <async_support/detached_task.h>
#include <async_support/flow_guard.h>

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <async_support/co_return_copy.h>

class QLoggingCategory;

namespace tarvo {

const QLoggingCategory &lcAdminData();

class CachedQueryBase : public QObject {
    Q_OBJECT
public:
    enum class Status { idle, loading, value, error };

    explicit CachedQueryBase(QObject *parent = nullptr);
    ~CachedQueryBase() override;

    Status status() const { return m_status; }
    bool isLoading() const { return m_status == Status::loading; }
    // The failure of the last fetch while the status is error.
    std::exception_ptr error() const { return m_error; }
    // Whether the value is older than the last invalidation.
    bool isStale() const { return m_stale; }
    int watchers() const { return m_watchers; }
    // Whether a value is held (also while fetching again).
    bool hasValue() const { return holdsValue(); }
    // Fetches started so far (a test reads that two never overlap).
    int fetchesStarted() const { return m_started; }

    // A screen that shows the value watches it: the first watch fetches
    // when nothing fresh is cached.
    void watch();
    void unwatch();
    void invalidate();
    // Forgets the value and the failure (another server or user): idle again.
    void reset();

signals:
    void changed();
    // Emitted first thing by invalidate(), for queries derived from this one.
    void invalidated();

protected:
    // Starts a fetch when nothing fresh is cached and none runs.
    void ensureFresh();
    void startNow();
    FlowTicket aliveTicket() const { return m_lifetime.join(const_cast<CachedQueryBase *>(this)); }
    bool fetchRunning() const { return m_inFlight; }
    // The future that finishes when the fetch under way has ended.
    QFuture<void> fetchEnded() const { return m_done ? m_done->future() : QFuture<void>(); }
    // Called once a fetch has ended and its owner still lives; current: the
    // fetch was not invalidated meanwhile. A failure is null on success.
    void finishFetch(bool current, std::exception_ptr failure);

    virtual void beginFetch(FlowTicket alive, FlowTicket current) = 0;
    virtual bool holdsValue() const = 0;
    virtual void clearValue() = 0;

private:
    void scheduleFetch();
    void setStatus(Status status);

    Status m_status = Status::idle;
    std::exception_ptr m_error;
    bool m_stale = false;
    bool m_inFlight = false;
    bool m_scheduled = false;
    bool m_refetchAfter = false;
    int m_watchers = 0;
    int m_started = 0;
    std::shared_ptr<QPromise<void>> m_done;
    FlowGeneration m_fetches;
    FlowGeneration m_lifetime;
};

template <class T>
class CachedQuery final : public CachedQueryBase {
public:
    using Fetch = std::function<QCoro::Task<T>()>;

    explicit CachedQuery(Fetch fetch, QObject *parent = nullptr) : CachedQueryBase(parent), m_fetch(std::move(fetch)) {}

    // The last value, also while fetching again; none before the first.
    const std::optional<T> &value() const { return m_value; }
    // The same, starting a fetch when nothing fresh is cached.
    const std::optional<T> &read()
    {
        ensureFresh();
        return m_value;
    }
    // The fresh value, fetched first when needed (a fetch under way is
    // awaited, never doubled); throws the fetch's failure, or StateError when
    // the query was destroyed meanwhile.
    QCoro::Task<T> settled();

protected:
    void beginFetch(FlowTicket alive, FlowTicket current) override
    {
        runDetached(run(std::move(alive), std::move(current), m_fetch), lcAdminData, "an administration query");
    }
    bool holdsValue() const override { return m_value.has_value(); }
    void clearValue() override { m_value.reset(); }

private:
    QCoro::Task<void> run(FlowTicket alive, FlowTicket current, Fetch fetch);

    Fetch m_fetch;
    std::optional<T> m_value;
};

// One query per id (one task, one user), made on first ask.
template <class T>
class CachedQueryFamily {
public:
    using Fetch = std::function<QCoro::Task<T>(QString id)>;

    explicit CachedQueryFamily(Fetch fetch) : m_fetch(std::move(fetch)) {}

    CachedQuery<T> &at(const QString &id)
    {
        auto it = m_members.find(id);
        if (it == m_members.end()) {
            Fetch fetch = m_fetch;
            auto query = std::make_unique<CachedQuery<T>>([fetch, id] { return fetch(id); });
            it = m_members.emplace(id, std::move(query)).first;
        }
        return *it->second;
    }
    CachedQuery<T> *find(const QString &id) const
    {
        const auto it = m_members.find(id);
        return it == m_members.end() ? nullptr : it->second.get();
    }
    void invalidateAll()
    {
        for (auto &[id, query] : m_members)
            query->invalidate();
    }
    void resetAll()
    {
        for (auto &[id, query] : m_members)
            query->reset();
    }

private:
    Fetch m_fetch;
    std::map<QString, std::unique_ptr<CachedQuery<T>>> m_members;
};

template <class T>
QCoro::Task<void> CachedQuery<T>::run(FlowTicket alive, FlowTicket current, Fetch fetch)
{
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        result = co_await fetch();
    } catch (...) {
        failure = std::current_exception(); // kept as the query's error
    }
    if (!alive)
        co_return;
    if (current && result)
        m_value = std::move(result);
    finishFetch(current.valid(), failure);
}

template <class T>
QCoro::Task<T> CachedQuery<T>::settled()
{
    const FlowTicket alive = aliveTicket();
    for (;;) {
        if (!alive)
            throw std::logic_error("The administration data was dropped");
        if (!fetchRunning() && !isStale()) {
            if (status() == Status::value && m_value)
                co_return copyOf(*m_value);
            if (status() == Status::error && error())
                std::rethrow_exception(error());
        }
        if (!fetchRunning())
            startNow();
        QFuture<void> ended = fetchEnded();
        co_await ended;
    }
}

} // namespace tarvo
