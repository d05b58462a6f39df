#pragma once

// A SQLite database reached through one worker thread. The file is opened on
// the first statement (the opening callable runs there once: folders,
// opening, migration); a failed opening is kept and fails every later
// statement the same way. Statements run one at a time in the order they were
// issued; their results come back on the thread that issued them (the UI
// thread). After a statement that wrote, tablesChanged() names its tables.

#include "data/database/sqlite_handle.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QStringList>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

class QThread;

namespace tarvo {

class Clock;
class DatabaseWorker;

class DatabaseConnection : public QObject {
    Q_OBJECT
public:
    // Runs on the worker for the first statement; returns the open, migrated
    // connection or throws.
    using Opening = std::function<sqlite::Connection()>;
    // Runs on the worker: the open connection, or the failure of the opening
    // (or of the refusal after close) with a null connection.
    using Job = std::function<void(sqlite::Connection *db, std::exception_ptr failure)>;

    // Runs on the worker once after a successful opening: upkeep that
    // start-up need not wait for. It waits until no statement issued before
    // it waits any longer and none has come for a second (the statements of
    // a start-up come in bursts), or at most ten seconds. Returns the tables
    // it changed (announced like a statement's).
    using Upkeep = std::function<QStringList(sqlite::Connection &)>;
    explicit DatabaseConnection(Opening opening, QObject *parent = nullptr);
    DatabaseConnection(Opening opening, Upkeep upkeep, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    // Lets the statements already issued finish, then ends the worker.
    ~DatabaseConnection() override;

    // The work runs on the worker with the open connection; a throw fails the
    // returned task with that exception. `writes` names the tables it changes:
    // announced by tablesChanged() once it returned without a throw.
    template <typename R>
    QCoro::Task<R> run(std::function<R(sqlite::Connection &)> work, QStringList writes = {});

    // Closes the file after the statements already issued. Before any statement
    // nothing was opened and nothing is created. Later statements are refused.
    QCoro::Task<> close();

    // True once a statement was issued (the worker exists).
    bool started() const { return m_thread != nullptr; }
    bool closed() const { return m_closed; }

signals:
    void tablesChanged(const QStringList &tables);

private:
    void post(Job job);
    void announce(QStringList tables);

    Opening m_opening;
    Upkeep m_upkeep;
    std::shared_ptr<Clock> m_clock;
    QThread *m_thread = nullptr;
    DatabaseWorker *m_worker = nullptr;
    bool m_closed = false;
};

// Thrown for statements issued after close().
class DatabaseClosedError : public std::runtime_error {
public:
    DatabaseClosedError() : std::runtime_error("the offline database is closed") {}
};

namespace database_detail {
template <typename R>
QCoro::Task<R> awaitFuture(QFuture<R> future)
{
    if constexpr (std::is_void_v<R>) {
        co_await future;
    } else {
        co_return co_await future;
    }
}
} // namespace database_detail

// Not a coroutine itself: the work is moved into the job from plain
// parameters (g++ 12 destroys coroutine parameters moved into a lambda twice).
template <typename R>
QCoro::Task<R> DatabaseConnection::run(std::function<R(sqlite::Connection &)> work, QStringList writes)
{
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    if (m_closed) {
        promise->setException(std::make_exception_ptr(DatabaseClosedError()));
        promise->finish();
        return database_detail::awaitFuture(std::move(future));
    }
    post([this, promise, work = std::move(work), writes = std::move(writes)](sqlite::Connection *db,
                                                                             std::exception_ptr failure) {
        if (failure) {
            promise->setException(failure);
            promise->finish();
            return;
        }
        try {
            if constexpr (std::is_void_v<R>) {
                work(*db);
            } else {
                promise->addResult(work(*db));
            }
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        if (!writes.isEmpty())
            announce(writes);
        promise->finish();
    });
    return database_detail::awaitFuture(std::move(future));
}

} // namespace tarvo

namespace tarvo {

// Tells a watched query that a table it reads was written. Changes that
// arrive while the query runs or its result is being handled leave one mark,
// so a burst of writes costs one more run.
class TableChangeGate : public QObject {
    Q_OBJECT
public:
    TableChangeGate(DatabaseConnection &connection, QStringList reads) : m_reads(std::move(reads))
    {
        connect(&connection, &DatabaseConnection::tablesChanged, this, [this](const QStringList &tables) {
            for (const QString &table : tables) {
                if (m_reads.contains(table)) {
                    m_dirty = true;
                    emit changed();
                    return;
                }
            }
        });
    }
    bool dirty() const { return m_dirty; }
    void clear() { m_dirty = false; }

signals:
    void changed();

private:
    QStringList m_reads;
    bool m_dirty = false;
};

} // namespace tarvo
