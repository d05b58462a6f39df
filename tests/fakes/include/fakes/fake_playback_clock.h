/*
 * Replaces real time with a number that moves only in advance(), which runs queued callbacks
 * earliest first. schedule() hands out an owning token while the queue keeps a weak one, so
 * dropping the token cancels the callback.
 */
#pragma once

#include "playback_core/playback_clock.h"

#include <QList>

#include <algorithm>
#include <functional>
#include <memory>

namespace tarvo::test {

// A clock the test moves: scheduled callbacks run in time order inside advance().
class FakePlaybackClock final : public PlaybackClock {
public:
    qint64 nowMs() const override { return m_now; }
    std::shared_ptr<void> schedule(qint64 ms, std::function<void()> f) override
    {
        auto token = std::make_shared<int>(0);
        // A negative delay counts as 0. The sequence number lets callbacks due together run in the
        // order they were scheduled.
        m_pending.append(Entry{m_now + std::max<qint64>(0, ms), m_seq++, token, std::move(f)});
        return token;
    }

    // Runs every callback due within ms, each at its own time.
    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        for (;;) {
            auto due = std::min_element(m_pending.begin(), m_pending.end(), [](const Entry &a, const Entry &b) {
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
            if (due == m_pending.end() || due->due > end)
                break;
            Entry entry = std::move(*due);
            // Removed before it runs, since the callback may schedule() again and change the list.
            m_pending.erase(due);
            m_now = std::max(m_now, entry.due);
            if (!entry.token.expired())
                entry.f();
        }
        m_now = end;
    }

private:
    struct Entry {
        qint64 due;
        quint64 seq;
        std::weak_ptr<int> token;
        std::function<void()> f;
    };
    qint64 m_now = 1000;
    quint64 m_seq = 0;
    QList<Entry> m_pending;
};

} // namespace tarvo::test
