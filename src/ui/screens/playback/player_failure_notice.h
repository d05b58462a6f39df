#pragma once

#include "playback_core/playback_manager.h"

#include <async_support/flow_guard.h>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class PlayerItemServices;
class StartFailureState;

// What the player says when playing fails: a failed start of an item in
// the start-failure layer, in the server's explanation when it has one; a
// lost stream, and the failures of a change (a track, a chapter seek), as a
// short message, the same words at most once in three seconds. A stalled or
// lost stream's own retries and a start the viewer gave up on say nothing.
class PlayerFailureNotice : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kErrorThrottleMs = 3000;

    // Without the items' servers a start's failure is shown in its own words.
    PlayerFailureNotice(PlaybackManager &manager, std::shared_ptr<Clock> clock,
                        std::shared_ptr<PlayerItemServices> items, StartFailureState &startFailure,
                        QObject *parent = nullptr);

    // The bring-up's failure, if it failed.
    void showBringupFailure(const PlaybackBringupState &state);
    // A short message, unless it is empty or was just said.
    void showThrottled(const QString &text);

signals:
    void messageShown(const QString &text);

private:
    QCoro::Task<void> lookUpFailure(QueueEntry item, QString message);

    PlaybackManager &m_manager;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<PlayerItemServices> m_items;
    StartFailureState &m_startFailure;
    QString m_lastError;
    std::optional<qint64> m_lastErrorAt;
    bool m_lookupRunning = false;
    // Alive as long as the notice: the explanation's lookup checks it after waiting.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
