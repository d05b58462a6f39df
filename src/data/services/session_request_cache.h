#pragma once

#include <async_support/clock.h>
#include <async_support/flow_guard.h>
#include <QCoroSignal>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

// Fires once when a shared load of SessionRequestCache ends.
class SessionRequestDone : public QObject {
    Q_OBJECT
signals:
    void done();
};

// A small memo of asynchronous loads: the last four results by key, each
// reused within the caller's time to live, and one shared load per key while
// it runs. Failures reach every caller of that load and are not kept.
template <class T>
class SessionRequestCache {
public:
    static constexpr int kMaxResults = 4;
    using Loader = std::function<QCoro::Task<T>()>;

    // Ages are measured on the clock's monotonic time (the system's when none is given).
    explicit SessionRequestCache(std::shared_ptr<Clock> clock = {})
        : m_clock(clock ? std::move(clock) : Clock::system())
    {
    }

    // The saved value when it was saved no longer than `ttl` ago.
    std::optional<T> peek(const QString &key, std::chrono::milliseconds ttl) const
    {
        for (const Saved &saved : m_results)
            if (saved.key == key)
                return m_clock->elapsedMs() - saved.savedAtMs <= ttl.count() ? std::optional<T>(saved.value) : std::nullopt;
        return std::nullopt;
    }

    QCoro::Task<T> load(QString key, Loader loader, bool force = false,
                        std::chrono::milliseconds ttl = std::chrono::milliseconds(0))
    {
        if (!force) {
            std::optional<T> cached = peek(key, ttl);
            if (cached) {
                T value = *cached;
                co_return value;
            }
        }
        std::shared_ptr<Flight> flight = flightFor(key, std::move(loader));
        T value = co_await waitFor(flight);
        co_return value;
    }

    int savedCount() const { return int(m_results.size()); }
    bool isLoading(const QString &key) const { return m_inFlight.contains(key); }

private:
    struct Saved {
        QString key;
        qint64 savedAtMs = 0; // on the clock's monotonic time
        T value;
    };
    struct Flight {
        SessionRequestDone signal;
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
    };

    std::shared_ptr<Flight> flightFor(const QString &key, Loader loader)
    {
        if (auto running = m_inFlight.value(key))
            return running;
        auto flight = std::make_shared<Flight>();
        m_inFlight.insert(key, flight);
        drive(this, m_lifetime.join(), key, flight, std::move(loader));
        return flight;
    }

    // Static: the cache may be gone when the load ends; its waiters are still told.
    static QCoro::Task<void> drive(SessionRequestCache *cache, FlowTicket alive, QString key,
                                   std::shared_ptr<Flight> flight, Loader loader)
    {
        try {
            T value = co_await loader();
            settle(alive ? cache : nullptr, key, flight, &value, nullptr);
        } catch (...) {
            settle(alive ? cache : nullptr, key, flight, nullptr, std::current_exception());
        }
    }

    static void settle(SessionRequestCache *cache, const QString &key, const std::shared_ptr<Flight> &flight,
                       const T *value, std::exception_ptr error)
    {
        if (value) {
            flight->value = *value;
            if (cache)
                cache->save(key, *value);
        } else {
            flight->error = error;
        }
        if (cache && cache->m_inFlight.value(key) == flight)
            cache->m_inFlight.remove(key);
        flight->done = true;
        emit flight->signal.done();
    }

    void save(const QString &key, const T &value)
    {
        for (qsizetype i = 0; i < m_results.size(); ++i)
            if (m_results.at(i).key == key) {
                m_results.removeAt(i);
                break;
            }
        m_results.append(Saved{key, m_clock->elapsedMs(), value});
        while (m_results.size() > kMaxResults)
            m_results.removeFirst();
    }

    static QCoro::Task<T> waitFor(std::shared_ptr<Flight> flight)
    {
        if (!flight->done)
            co_await qCoro(&flight->signal, &SessionRequestDone::done);
        T value = resultOf(*flight);
        co_return value;
    }

    static T resultOf(const Flight &flight)
    {
        if (flight.error)
            std::rethrow_exception(flight.error);
        return *flight.value;
    }

    std::shared_ptr<Clock> m_clock;
    QList<Saved> m_results; // oldest first
    QHash<QString, std::shared_ptr<Flight>> m_inFlight;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
