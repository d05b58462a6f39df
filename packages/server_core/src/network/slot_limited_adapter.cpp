/*
 * Limits how many fetches run at once: each takes a slot, waits in arrival order if none is free,
 * and passes the slot on when done. A handover leaves m_free unchanged.
 */
#include "server_core/slot_limited_adapter.h"

#include <QObject>

namespace tarvo {

SlotLimitedAdapter::SlotLimitedAdapter(std::shared_ptr<HttpAdapter> inner, int slotCount)
    : m_inner(std::move(inner))
    , m_free(slotCount)
    , m_context(std::make_unique<QObject>())
{
}

SlotLimitedAdapter::~SlotLimitedAdapter() = default;

void SlotLimitedAdapter::resumeLater(std::coroutine_handle<> handle)
{
    // The waiter resumes from the event loop, not inside release(), so the finishing fetch
    // completes first.
    QMetaObject::invokeMethod(m_context.get(), [handle]() { handle.resume(); }, Qt::QueuedConnection);
}

// Only reached without a free slot (await_ready took a free one).
void SlotLimitedAdapter::Acquire::await_suspend(std::coroutine_handle<> handle) { self->m_waiters.push_back(handle); }

void SlotLimitedAdapter::release()
{
    if (m_waiters.empty()) {
        ++m_free;
        return;
    }
    // The slot passes straight to the oldest waiter.
    auto next = m_waiters.front();
    m_waiters.pop_front();
    resumeLater(next);
}

QCoro::Task<FetchResult> SlotLimitedAdapter::fetch(RequestOptions options)
{
    Acquire slot{this};
    co_await slot;
    // The local copy keeps the inner adapter alive during the wait.
    auto inner = m_inner;
    FetchResult result = co_await inner->fetch(std::move(options));
    release();
    co_return result;
}

void SlotLimitedAdapter::close(bool force) { m_inner->close(force); }

} // namespace tarvo
