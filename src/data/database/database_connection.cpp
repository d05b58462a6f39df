/*
 * Runs all work on one SQLite connection in the event queue of a single worker thread. The first
 * post() creates the thread and the worker, and the first perform() opens the file there before
 * running its job. Upkeep is a low-priority event on the same queue, put off by a timer until
 * statements pause. close() and the destructor also queue their work, so they come after the
 * statements issued before them. The connection is touched only on the worker, and announcements
 * travel back to the owner's thread as queued calls.
 */
#include "data/database/database_connection.h"

#include <async_support/clock.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcDatabaseConnection, "tarvotv.database")

namespace tarvo {

namespace {

// Posted below every statement's priority: it is handled once the worker's
// queue holds no statement.
const QEvent::Type kUpkeepEvent = QEvent::Type(QEvent::registerEventType());
// How long the worker has had no statement before upkeep runs, and how long
// upkeep waits at most for such a pause.
constexpr qint64 kUpkeepQuietMs = 1000;
constexpr qint64 kUpkeepLatestMs = 10000;

} // namespace

// Lives on the worker thread and owns the SQLite handle there.
class DatabaseWorker : public QObject {
public:
    DatabaseWorker(DatabaseConnection::Opening opening, DatabaseConnection::Upkeep upkeep,
                   std::shared_ptr<Clock> clock, std::function<void(QStringList)> announce)
        : m_opening(std::move(opening)), m_upkeep(std::move(upkeep)), m_clock(std::move(clock)),
          m_announce(std::move(announce))
    {
    }

    void perform(const DatabaseConnection::Job &job)
    {
        if (!m_tried) {
            // Set before the attempt, so an opening that throws is not tried again; the stored
            // exception answers every later job.
            m_tried = true;
            try {
                m_db = m_opening();
                if (m_upkeep) {
                    // The longest wait for a pause is counted from here, right after the opening.
                    m_upkeepDueMs = m_clock->elapsedMs();
                    QCoreApplication::postEvent(this, new QEvent(kUpkeepEvent), Qt::LowEventPriority);
                }
            } catch (...) {
                m_failure = std::current_exception();
            }
        }
        // The job is still called, with the error, because it holds the promise its caller is
        // waiting on.
        if (m_closed) {
            job(nullptr, std::make_exception_ptr(DatabaseClosedError()));
            return;
        }
        job(m_failure ? nullptr : &m_db, m_failure);
        // Taken after the job, so the running time of a long statement does not count as quiet.
        // The clock may be null when there is no upkeep.
        if (m_clock)
            m_lastStatementMs = m_clock->elapsedMs();
    }

    void close()
    {
        // An upkeep event may still be in the queue after the timer is gone; this flag makes it do
        // nothing.
        m_closed = true;
        m_upkeepTimer.reset();
        m_db.close();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != kUpkeepEvent)
            return QObject::event(event);
        if (m_closed || m_failure || m_upkeepDone)
            return true;
        const qint64 now = m_clock->elapsedMs();
        const qint64 quietFor = now - m_lastStatementMs;
        if (quietFor < kUpkeepQuietMs && now - m_upkeepDueMs < kUpkeepLatestMs) {
            // Waits for whichever limit comes first. With the last statement 300 ms ago and the
            // opening 9500 ms ago, that is the smaller of 700 and 500, so 500 ms.
            const qint64 wait = std::min(kUpkeepQuietMs - quietFor, kUpkeepLatestMs - (now - m_upkeepDueMs));
            // The timer may fire on another thread (a test's clock): it only
            // asks again, through this worker's queue.
            m_upkeepTimer = m_clock->singleShot(std::chrono::milliseconds(std::max<qint64>(1, wait)), [this] {
                QCoreApplication::postEvent(this, new QEvent(kUpkeepEvent), Qt::LowEventPriority);
            });
            return true;
        }
        // Set before the call, so upkeep that throws is not repeated; its failure is logged and
        // statements go on as before.
        m_upkeepDone = true;
        m_upkeepTimer.reset();
        try {
            const QStringList changed = m_upkeep(m_db);
            if (!changed.isEmpty())
                m_announce(changed);
        } catch (const std::exception &error) {
            qCWarning(lcDatabaseConnection) << "database upkeep failed:" << error.what();
        }
        return true;
    }

private:
    DatabaseConnection::Opening m_opening;
    DatabaseConnection::Upkeep m_upkeep;
    std::shared_ptr<Clock> m_clock;
    std::function<void(QStringList)> m_announce;
    std::unique_ptr<Timer> m_upkeepTimer;
    qint64 m_upkeepDueMs = 0;
    qint64 m_lastStatementMs = 0;
    bool m_upkeepDone = false;
    // Stays a default connection until the opening succeeds.
    sqlite::Connection m_db;
    std::exception_ptr m_failure;
    bool m_tried = false;
    bool m_closed = false;
};

DatabaseConnection::DatabaseConnection(Opening opening, QObject *parent)
    : QObject(parent), m_opening(std::move(opening))
{
}

DatabaseConnection::DatabaseConnection(Opening opening, Upkeep upkeep, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_opening(std::move(opening)), m_upkeep(std::move(upkeep)), m_clock(std::move(clock))
{
    // perform() and event() read the clock without a check whenever there is upkeep.
    if (m_upkeep && !m_clock)
        throw std::invalid_argument("a database's upkeep needs a clock");
}

DatabaseConnection::~DatabaseConnection()
{
    if (!m_thread)
        return;
    DatabaseWorker *worker = m_worker;
    // Queued behind every statement already issued: they finish first.
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            // The handle is closed and the worker deleted on the thread they live on, before
            // quit() ends its event loop.
            worker->close();
            delete worker;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Blocks the destroying thread until the queue is worked off. Queued jobs may still call
    // announce() on this object, so it must not go away earlier.
    m_thread->wait();
    delete m_thread;
}

void DatabaseConnection::post(Job job)
{
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("offline-db"));
        m_worker = new DatabaseWorker(m_opening, m_upkeep, m_clock, [this](QStringList tables) { announce(std::move(tables)); });
        // Moved before the start and before any call is queued, so that queued calls to the worker
        // run on the new thread.
        m_worker->moveToThread(m_thread);
        m_thread->start();
    }
    DatabaseWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, job = std::move(job)] { worker->perform(job); }, Qt::QueuedConnection);
}

void DatabaseConnection::announce(QStringList tables)
{
    // Called on the worker; the signal is emitted on this object's thread.
    QMetaObject::invokeMethod(
        this, [this, tables = std::move(tables)] { emit tablesChanged(tables); }, Qt::QueuedConnection);
}

QCoro::Task<> DatabaseConnection::close()
{
    // A second call returns at once and does not wait for a close still under way.
    if (m_closed)
        co_return;
    if (!m_thread) {
        // Nothing was opened: no folder and no file come into being.
        m_closed = true;
        co_return;
    }
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    DatabaseWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, promise] {
            worker->close();
            promise->finish();
        },
        Qt::QueuedConnection);
    // Set before the wait, so that run() refuses statements issued while the worker is still
    // finishing the earlier ones.
    m_closed = true;
    co_await future;
}

} // namespace tarvo
