#pragma once

#include <QHash>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>

#include "data/artwork/artwork_async.h"
#include "data/artwork/image_file_service.h"

namespace tarvo {

// The cancel of a request that several callers share (concurrent misses of
// one image): it fires when every caller that can cancel has cancelled, and
// never while a caller that cannot cancel waits for it.
struct MergedArtworkCancel {
    std::shared_ptr<ArtworkCancel> token;
    int open = 0;
    bool pinned = false;
};

inline std::shared_ptr<MergedArtworkCancel> makeMergedArtworkCancel()
{
    auto merged = std::make_shared<MergedArtworkCancel>();
    merged->token = std::make_shared<ArtworkCancel>();
    return merged;
}

inline void joinMergedArtworkCancel(const std::shared_ptr<MergedArtworkCancel> &merged,
                                    const std::shared_ptr<ArtworkCancel> &caller)
{
    if (!caller) {
        merged->pinned = true;
        return;
    }
    ++merged->open;
    caller->onCancel([weak = std::weak_ptr<MergedArtworkCancel>(merged)] {
        const auto m = weak.lock();
        if (m && --m->open == 0 && !m->pinned)
            m->token->cancel();
    });
}

// Loads under way by key: the first request of a key starts the load, later
// ones join it and get its result or its failure, and the load is cancelled
// only when the last caller that can cancel has left. The bookkeeping outlives
// its owner while a load still runs. UI thread.
template <typename T>
class InFlightLoads {
public:
    // `start(token)` returns the load's task; `token` is the merged cancel.
    template <typename Start>
    QCoro::Task<T> run(QString key, std::shared_ptr<ArtworkCancel> cancel, Start start)
    {
        const std::shared_ptr<QHash<QString, Entry>> running = m_running;
        // A load whose callers have all cancelled is failing with that cancel
        // even while it still unwinds: a new caller starts a load of its own.
        if (const auto joined = running->constFind(key);
            joined != running->constEnd() && !joined->cancel->token->cancelled()) {
            const Entry shared = *joined;
            joinMergedArtworkCancel(shared.cancel, cancel);
            co_return co_await shared.result;
        }
        const Entry entry{artwork::Latch<T>(), makeMergedArtworkCancel()};
        joinMergedArtworkCancel(entry.cancel, cancel);
        running->insert(key, entry);
        artwork::Latch<T> result = entry.result;
        try {
            T value = co_await start(entry.cancel->token);
            result.set(std::move(value));
        } catch (...) {
            result.fail(std::current_exception());
        }
        // Only this load's own entry: a cancelled one may have been replaced.
        if (const auto mine = running->find(key); mine != running->end() && mine->cancel == entry.cancel)
            running->erase(mine);
        co_return co_await result;
    }

    int size() const { return int(m_running->size()); }

private:
    struct Entry {
        artwork::Latch<T> result;
        std::shared_ptr<MergedArtworkCancel> cancel;
    };
    std::shared_ptr<QHash<QString, Entry>> m_running = std::make_shared<QHash<QString, Entry>>();
};

} // namespace tarvo
