#include "data/database/database_connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcDatabaseConnection, "tarvotv.database")

namespace tarvo {

namespace {

// Posted below every statement's priority: it is handled once the worker's
// queue holds no statement.
const QEvent::Type kUpkeepEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

// Lives on the worker thread and owns the SQLite handle there.
class DatabaseWorker : public QObject {
public:
    DatabaseWorker(DatabaseConnection::Opening opening, DatabaseConnection::Upkeep upkeep,
                   std::function<void(QStringList)> announce)
        : m_opening(std::move(opening)), m_upkeep(std::move(upkeep)), m_announce(std::move(announce))
    {
    }

    void perform(const DatabaseConnection::Job &job)
    {
        if (!m_tried) {
            m_tried = true;
            try {
                m_db = m_opening();
                if (m_upkeep)
                    QCoreApplication::postEvent(this, new QEvent(kUpkeepEvent), Qt::LowEventPriority);
            } catch (...) {
                m_failure = std::current_exception();
            }
        }
        if (m_closed) {
            job(nullptr, std::make_exception_ptr(DatabaseClosedError()));
            return;
        }
        job(m_failure ? nullptr : &m_db, m_failure);
    }

    void close()
    {
        m_closed = true;
        m_db.close();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != kUpkeepEvent)
            return QObject::event(event);
        if (m_closed || m_failure)
            return true;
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
    std::function<void(QStringList)> m_announce;
    sqlite::Connection m_db;
    std::exception_ptr m_failure;
    bool m_tried = false;
    bool m_closed = false;
};

DatabaseConnection::DatabaseConnection(Opening opening, QObject *parent)
    : QObject(parent), m_opening(std::move(opening))
{
}

DatabaseConnection::DatabaseConnection(Opening opening, Upkeep upkeep, QObject *parent)
    : QObject(parent), m_opening(std::move(opening)), m_upkeep(std::move(upkeep))
{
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
            worker->close();
            delete worker;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
    delete m_thread;
}

void DatabaseConnection::post(Job job)
{
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("offline-db"));
        m_worker = new DatabaseWorker(m_opening, m_upkeep, [this](QStringList tables) { announce(std::move(tables)); });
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
    m_closed = true;
    co_await future;
}

} // namespace tarvo
