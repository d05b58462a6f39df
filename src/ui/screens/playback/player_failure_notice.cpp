/*
 * Turns a failed bring-up into something the viewer can read. showBringupFailure drops the states
 * that need no words, passes a lost live stream to showThrottled and hands other failures to the
 * start-failure layer. For a queued item with services at hand, lookUpFailure asks for an
 * explanation first, and m_lookupRunning keeps that to one lookup at a time.
 */
#include "ui/screens/playback/player_failure_notice.h"

#include "l10n/app_localizations.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/start_failure_state.h"

#include <async_support/clock.h>
#include <QLoggingCategory>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerFailure, "tarvotv.player")

} // namespace

PlayerFailureNotice::PlayerFailureNotice(PlaybackManager &manager, std::shared_ptr<Clock> clock,
                                         std::shared_ptr<PlayerItemServices> items, StartFailureState &startFailure,
                                         QObject *parent)
    : QObject(parent), m_manager(manager), m_clock(std::move(clock)), m_items(std::move(items)),
      m_startFailure(startFailure)
{
}

void PlayerFailureNotice::showBringupFailure(const PlaybackBringupState &state)
{
    if (state.phase != PlaybackBringupPhase::failed)
        return;
    // The tries to open a lost stream again fail quietly; giving up is said
    // by the loss's own message, over the last picture.
    if (m_manager.streamStalled() || m_manager.streamLost())
        return;
    const QString message = state.message.trimmed();
    // A start the viewer gave up on ends without a message.
    if (message.isEmpty() || state.cancelled)
        return;
    if (message == QLatin1String("live-stream-lost") || message == QLatin1String("stream-starved")) {
        showThrottled(currentAppLocalizations().playbackStreamLost());
        return;
    }
    const std::optional<QueueEntry> current = m_manager.queue().current();
    if (current && current->kind() == QueueEntry::Kind::item && m_items) {
        // A failure that arrives during a lookup is dropped, not queued; the running lookup shows
        // its own message.
        if (m_lookupRunning)
            return;
        m_lookupRunning = true;
        lookUpFailure(*current, message);
        return;
    }
    m_startFailure.show(message);
}

// Item and message are taken by value, since the caller's locals are gone once the coroutine has
// suspended.
QCoro::Task<void> PlayerFailureNotice::lookUpFailure(QueueEntry item, QString message)
{
    const FlowTicket life = m_lifetime.join();
    std::optional<QString> answer;
    try {
        // This copy keeps the services alive across the wait even if the notice is destroyed
        // meanwhile.
        const std::shared_ptr<PlayerItemServices> items = m_items;
        answer = co_await items->failureExplanation(item);
    } catch (const std::exception &error) {
        // The answer stays empty here, so the bring-up's own message is shown below.
        qCDebug(lcPlayerFailure) << "failure lookup failed:" << error.what();
    }
    // Members may be touched only after this check.
    if (!life)
        co_return;
    // Cleared before the entry is compared; otherwise a lookup for an entry already left would
    // block later ones.
    m_lookupRunning = false;
    const std::optional<QueueEntry> current = m_manager.queue().current();
    if (!current || !current->isSameEntry(item))
        co_return;
    m_startFailure.show(answer && !answer->trimmed().isEmpty() ? *answer : message);
}

void PlayerFailureNotice::showThrottled(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const qint64 now = m_clock->elapsedMs();
    // With a message shown at 1000 ms, the same text is dropped at 3999 and shown again at 4000. A
    // dropped repeat does not move the stored time, so steady repeats still get through.
    if (trimmed == m_lastError && m_lastErrorAt && now - *m_lastErrorAt < kErrorThrottleMs)
        return;
    m_lastError = trimmed;
    m_lastErrorAt = now;
    emit messageShown(trimmed);
}

} // namespace tarvo
