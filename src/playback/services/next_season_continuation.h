#pragma once

#include "playback_core/playback_collaborators.h"

#include <QCoroTask>
#include <QList>

#include <memory>

namespace tarvo {

class MediaServerClientFactory;

// When an episode queue runs out at a season finale: the eligible episodes of
// the series' next season (by number), or nothing. Never fails.
QCoro::Task<QList<QueueEntry>> nextSeasonItems(std::shared_ptr<MediaServerClientFactory> factory, QueueEntry current,
                                               QList<QueueEntry> queue);

// An episode queue goes on into the next season (nextSeasonItems over the
// signed-in servers' clients).
class NextSeasonContinuation final : public QueueContinuation {
public:
    explicit NextSeasonContinuation(std::shared_ptr<MediaServerClientFactory> factory) : m_factory(std::move(factory)) {}
    QCoro::Task<QList<QueueEntry>> continuationOf(QueueEntry current, QList<QueueEntry> queue) override
    {
        return nextSeasonItems(m_factory, std::move(current), std::move(queue));
    }

private:
    std::shared_ptr<MediaServerClientFactory> m_factory;
};

} // namespace tarvo
