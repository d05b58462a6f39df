/*
 * Keeps the state of one cached value: its status, whether it is stale, who watches it and whether
 * a fetch runs. startNow begins a fetch and finishFetch settles it; at most one is in flight.
 * invalidate and reset cancel a running fetch and note that another is due, which finishFetch
 * starts if someone still watches.
 */
#include "data/admin/cached_query.h"

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAdminDataCategory, "tarvotv.data.admin")

const QLoggingCategory &lcAdminData() { return lcAdminDataCategory(); }

CachedQueryBase::CachedQueryBase(QObject *parent) : QObject(parent) {}

CachedQueryBase::~CachedQueryBase()
{
    m_lifetime.close();
    m_fetches.close();
    // Finishing the promise releases anyone still waiting for the fetch.
    if (m_done)
        m_done->finish();
}

void CachedQueryBase::watch()
{
    ++m_watchers;
    ensureFresh();
}

void CachedQueryBase::unwatch()
{
    if (m_watchers > 0)
        --m_watchers;
}

void CachedQueryBase::invalidate()
{
    emit invalidated();
    if (m_inFlight) {
        m_fetches.cancel(); // the reply under way is dropped
        m_refetchAfter = true;
        m_stale = true;
        return;
    }
    if (m_status == Status::idle)
        return; // nothing cached to go stale
    m_stale = true;
    if (m_watchers > 0)
        scheduleFetch();
}

void CachedQueryBase::reset()
{
    m_fetches.cancel();
    m_refetchAfter = m_inFlight;
    clearValue();
    m_error = nullptr;
    m_stale = false;
    const bool wasIdle = m_status == Status::idle;
    m_status = m_inFlight ? Status::loading : Status::idle;
    if (!m_inFlight && m_watchers > 0)
        scheduleFetch();
    if (!wasIdle)
        emit changed();
}

void CachedQueryBase::ensureFresh()
{
    if (!m_inFlight && (m_status == Status::idle || m_stale))
        startNow();
}

void CachedQueryBase::startNow()
{
    // Cleared before the fetch begins, so an invalidate() during it is recorded afresh.
    m_stale = false;
    m_refetchAfter = false;
    m_inFlight = true;
    ++m_started;
    m_done = std::make_shared<QPromise<void>>();
    m_done->start();
    setStatus(Status::loading);
    beginFetch(aliveTicket(), m_fetches.start(this));
}

void CachedQueryBase::finishFetch(bool current, std::exception_ptr failure)
{
    m_inFlight = false;
    // Moved out first because startNow() below puts a new promise in m_done; it is finished last,
    // when the state is settled.
    const std::shared_ptr<QPromise<void>> done = std::move(m_done);
    if (current) {
        m_error = failure;
        m_status = failure ? Status::error : Status::value;
    } else if (!m_refetchAfter || m_watchers == 0) {
        // Dropped: what was cached before stays, stale, for the next read.
        m_status = m_error ? Status::error : holdsValue() ? Status::value : Status::idle;
    }
    if (m_refetchAfter && m_watchers > 0)
        startNow();
    emit changed();
    if (done)
        done->finish();
}

void CachedQueryBase::scheduleFetch()
{
    if (m_scheduled)
        return;
    // Several invalidations before the event loop runs lead to one fetch.
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The conditions are tested again because the last watcher may have left, or a fetch
            // begun, since this was queued.
            m_scheduled = false;
            if (m_watchers > 0 && !m_inFlight && (m_status == Status::idle || m_stale))
                startNow();
        },
        Qt::QueuedConnection);
}

void CachedQueryBase::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit changed();
}

} // namespace tarvo
