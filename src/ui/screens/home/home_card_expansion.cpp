/*
 * Works out which cards are expanded from three keys (tapped, hovered, focused) and loads extra
 * ratings on request. The input methods change those keys and then call update, which rebuilds the
 * list and signals only a real change. Ratings go a separate way: requestRatings launches the
 * coroutine loadRatings, and m_ratingsInFlight and m_additionalRatings keep a key from being
 * loaded twice.
 */
#include "ui/screens/home/home_card_expansion.h"

#include "async_support/detached_task.h"
#include "data/models/aggregated_item.h"

#include <async_support/clock.h>

#include <QLoggingCategory>
#include <QPointer>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcHomeScreen)

HomeCardExpansion::HomeCardExpansion(QObject *parent) : QObject(parent) {}

HomeCardExpansion::~HomeCardExpansion()
{
    m_lifetime.close(); // a ratings load still running publishes nothing
}

void HomeCardExpansion::setClock(const std::shared_ptr<Clock> &clock)
{
    m_delay = clock ? clock->createTimer(TimerAccuracy::precise) : nullptr;
}

void HomeCardExpansion::setSettings(const home::Settings &settings, bool delayExpansion, int transitionMs)
{
    m_settings = settings;
    m_delayExpansion = delayExpansion;
    if (transitionMs != m_cardTransitionMs) {
        m_cardTransitionMs = transitionMs;
        emit transitionChanged();
    }
}

void HomeCardExpansion::setFocusedCard(const QString &key)
{
    if (key == m_focusedCardKey)
        return;
    m_focusedCardKey = key;
    if (m_delay)
        m_delay->stop();
    // With the delay, a card expands only once the focus rested on it 70 ms
    // (a run of presses along the row expands none of the cards it passes).
    if (!key.isEmpty() && m_delayExpansion && !m_settings.phone() && m_delay) {
        const QPointer<HomeCardExpansion> self(this);
        m_delay->start(std::chrono::milliseconds(70), false, [self, key] {
            // The focus may have moved on, or the object may be gone, by the time the timer fires.
            if (!self || self->m_focusedCardKey != key)
                return;
            self->m_keys.focused = key;
            self->update();
        });
    } else {
        m_keys.focused = key;
    }
    // Runs during the delay too: the card that lost the focus is no longer a candidate by focus
    // and can collapse at once, while the new one waits.
    update();
}

void HomeCardExpansion::setHovered(const QString &key, bool entered)
{
    if (entered && !key.isEmpty())
        m_keys.hovered = key;
    else if (!entered && key == m_keys.hovered)
        m_keys.hovered.clear();
    update();
}

// On the phone with the pointer last, tapping A expands it, tapping B then moves the expansion to
// B, and a second tap on B clears it and returns false so that B opens.
bool HomeCardExpansion::tapExpandsOnly(const QString &key)
{
    if (m_settings.phone() && m_pointerInput && m_keys.tapped != key) {
        m_keys.tapped = key;
        m_keys.hovered.clear();
        update();
        return true;
    }
    m_keys.tapped.clear();
    m_keys.hovered.clear();
    update();
    return false;
}

void HomeCardExpansion::setPointerInput(bool pointer)
{
    if (pointer == m_pointerInput)
        return;
    m_pointerInput = pointer;
    emit pointerInputChanged();
    update();
}

void HomeCardExpansion::update()
{
    // On the phone, with the pointer last, only the tapped card is expanded.
    const bool tapExpansion = m_settings.phone() && m_pointerInput;
    QStringList keys;
    for (const QString &key : {m_keys.tapped, m_keys.hovered, m_focusedCardKey}) {
        if (key.isEmpty() || keys.contains(key))
            continue;
        if (home::effectiveModernExpanded(m_settings, m_delayExpansion, key == m_focusedCardKey, true, tapExpansion,
                                          key, m_keys))
            keys << key;
    }
    if (keys == m_expandedKeys)
        return;
    m_expandedKeys = keys;
    emit expandedCardsChanged();
}

void HomeCardExpansion::requestRatings(const AggregatedItem &item, const QString &key, bool episodeRatings)
{
    if (!m_ratingsOf || m_additionalRatings.contains(key) || m_ratingsInFlight.contains(key))
        return;
    // Marked before the launch, since the coroutine may finish within the call and would then
    // remove the key before it was added.
    m_ratingsInFlight.insert(key);
    runDetached(loadRatings(item, key, episodeRatings), lcHomeScreen, "additional ratings");
}

QCoro::Task<void> HomeCardExpansion::loadRatings(AggregatedItem item, QString key, bool episodeRatings)
{
    const FlowTicket alive = m_lifetime.join(this);
    // A copy, so replacing the source during the await does not destroy the function whose
    // coroutine is running.
    const RatingsSource ratingsOf = m_ratingsOf;
    QMap<QString, double> ratings;
    try {
        ratings = co_await ratingsOf(item, episodeRatings);
    } catch (const std::exception &error) {
        qCDebug(lcHomeScreen) << "no additional ratings for" << key << error.what();
    }
    if (!alive)
        co_return;
    m_ratingsInFlight.remove(key);
    // A failed or empty answer is not stored, so a later request for the key asks again.
    if (ratings.isEmpty())
        co_return;
    QVariantMap values;
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it)
        values.insert(it.key(), it.value());
    m_additionalRatings.insert(key, values);
    emit additionalRatingsChanged();
}

} // namespace tarvo
