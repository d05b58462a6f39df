#pragma once

#include "server_core/http_adapter.h"

#include <coroutine>
#include <deque>
#include <memory>

class QObject;

namespace tarvo {

// Caps how many requests of one client wait for their answer's head at once.
// A free slot is taken at once, inside the caller's own call, so the request
// goes out before the event loop turns to anything else. Further requests
// queue in arrival order; a slot passes straight to the oldest waiter when a
// request has its head or has failed, and that waiter resumes from the event
// loop (never inside the call that gave the slot back).
class SlotLimitedAdapter : public HttpAdapter {
public:
    static constexpr int kDefaultSlots = 6;

    explicit SlotLimitedAdapter(std::shared_ptr<HttpAdapter> inner, int slotCount = kDefaultSlots);
    ~SlotLimitedAdapter() override;

    QCoro::Task<FetchResult> fetch(RequestOptions options) override;
    void close(bool force) override;

    HttpAdapter &inner() { return *m_inner; }
    qint64 freeSlots() const { return m_free; }
    int waiting() const { return int(m_waiters.size()); }

private:
    struct Acquire {
        SlotLimitedAdapter *self;
        bool await_ready() const noexcept
        {
            if (self->m_free <= 0)
                return false;
            --self->m_free;
            return true;
        }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() const noexcept {}
    };
    void release();
    void resumeLater(std::coroutine_handle<> handle);

    std::shared_ptr<HttpAdapter> m_inner;
    qint64 m_free;
    std::deque<std::coroutine_handle<>> m_waiters;
    std::unique_ptr<QObject> m_context;
};

} // namespace tarvo
