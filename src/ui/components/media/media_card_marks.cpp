/*
 * Turns the inputs a card is given into the marks shown on its artwork. A setter that sees a new
 * value stores it, emits its own signal and calls updateMarks(), which works the whole set out
 * again from all inputs, emits marksChanged() if a mark differs and then calls the marksMoved()
 * hook. Nothing is worked out before componentComplete(), which also picks up the
 * watched-indicator setting when the owner gave none.
 */
#include "ui/components/media/media_card_marks.h"

#include "ui/components/media/card_rules.h"
#include "ui/components/media/media_services.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <algorithm>
#include <optional>

namespace tarvo {

MediaCardMarks::MediaCardMarks(QQuickItem *parent)
    : DrawnItem(parent)
{
}

void MediaCardMarks::componentComplete()
{
    DrawnItem::componentComplete();
    m_marksCompleted = true;
    if (!m_watchedIndicatorBehaviorSet) {
        if (const MediaServices *services = qmlEngine(this) ? qmlSingleton<MediaServices>(qmlEngine(this)) : nullptr) {
            const auto follow = [this, services] {
                // The connection outlives a later call of setWatchedIndicatorBehavior(), so the
                // flag is tested at each signal; without it a change of the setting would
                // overwrite the owner's value.
                if (m_watchedIndicatorBehaviorSet || services->watchedIndicatorBehavior() == m_watchedIndicatorBehavior)
                    return;
                m_watchedIndicatorBehavior = services->watchedIndicatorBehavior();
                emit watchedIndicatorBehaviorChanged();
                updateMarks();
            };
            // The connection tells later changes only, so the present value is read here, ahead of
            // the updateMarks() below that uses it.
            m_watchedIndicatorBehavior = services->watchedIndicatorBehavior();
            connect(services, &MediaServices::watchedIndicatorBehaviorChanged, this, follow);
        }
    }
    updateMarks();
}

void MediaCardMarks::setItemType(const QString &type)
{
    if (type == m_itemType)
        return;
    m_itemType = type;
    emit itemTypeChanged();
    updateMarks();
}

void MediaCardMarks::setIsFavorite(bool favorite)
{
    if (favorite == m_isFavorite)
        return;
    m_isFavorite = favorite;
    emit isFavoriteChanged();
    updateMarks();
}

void MediaCardMarks::setIsPlayed(bool played)
{
    if (played == m_isPlayed)
        return;
    m_isPlayed = played;
    emit isPlayedChanged();
    updateMarks();
}

void MediaCardMarks::setUnplayedCount(const QVariant &count)
{
    // Nullness is compared as well as the value, so that going from "no count" to a count that
    // compares equal to it still counts as a change.
    if (count == m_unplayedCount && count.isNull() == m_unplayedCount.isNull())
        return;
    m_unplayedCount = count;
    emit unplayedCountChanged();
    updateMarks();
}

void MediaCardMarks::setPlayedPercentage(const QVariant &percentage)
{
    if (percentage == m_playedPercentage && percentage.isNull() == m_playedPercentage.isNull())
        return;
    m_playedPercentage = percentage;
    emit playedPercentageChanged();
    updateMarks();
}

void MediaCardMarks::setWatchedIndicatorBehavior(int behavior)
{
    // Set before the equality test: an owner who asks for 0, which is also the initial value,
    // changes nothing visible but must still stop the setting from being followed.
    m_watchedIndicatorBehaviorSet = true;
    if (behavior == m_watchedIndicatorBehavior)
        return;
    m_watchedIndicatorBehavior = behavior;
    emit watchedIndicatorBehaviorChanged();
    updateMarks();
}

void MediaCardMarks::setSeerrMediaType(const QString &type)
{
    if (type == m_seerrMediaType)
        return;
    m_seerrMediaType = type;
    emit seerrMediaTypeChanged();
    updateMarks();
}

void MediaCardMarks::setSeerrStatus(const QVariant &status)
{
    if (status == m_seerrStatus && status.isNull() == m_seerrStatus.isNull())
        return;
    m_seerrStatus = status;
    emit seerrStatusChanged();
    updateMarks();
}

void MediaCardMarks::setGenreTile(bool tile)
{
    if (tile == m_genreTile)
        return;
    m_genreTile = tile;
    emit genreTileChanged();
    updateMarks();
}

void MediaCardMarks::setAnimeAudioItemId(const QString &id)
{
    if (id == m_animeAudioItemId)
        return;
    m_animeAudioItemId = id;
    emit animeAudioItemIdChanged();
    updateMarks();
}

void MediaCardMarks::updateMarks()
{
    // During creation the setters only store and signal; componentComplete() then does one pass
    // over the finished inputs.
    if (!m_marksCompleted)
        return;
    Marks next;
    const auto unplayed = cards::optionalNumber(m_unplayedCount);
    const auto status = cards::optionalNumber(m_seerrStatus);
    // The clamp keeps the cast within the four behaviours: -1 gives 0 and 7 gives 3. A count or
    // status that is no number goes on as nullopt, which stays distinct from a real 0.
    next.cornerMark = int(cards::cornerMark(
        pref::WatchedIndicatorBehavior(std::clamp(m_watchedIndicatorBehavior, 0, 3)), m_isPlayed, m_itemType,
        unplayed ? std::optional<std::int64_t>(std::int64_t(*unplayed)) : std::nullopt,
        status ? std::optional<int>(int(*status)) : std::nullopt));
    next.progress = cards::progressFraction(cards::optionalNumber(m_playedPercentage));
    // Case is ignored and the lower-case form is stored, so "TV" gives "tv"; another type leaves
    // requestType empty and adds no badge.
    const QString type = m_seerrMediaType.toLower();
    if (type == QLatin1String("movie") || type == QLatin1String("tv"))
        next.requestType = type;
    next.badges = m_isFavorite || !m_animeAudioItemId.isEmpty() || !next.requestType.isEmpty();
    // Compared before m_marks is overwritten, so that readers are not woken by an input that
    // leaves the marks as they were.
    const bool changed = next.cornerMark != m_marks.cornerMark || next.badges != m_marks.badges
                         || next.progress != m_marks.progress || next.requestType != m_marks.requestType;
    m_marks = next;
    if (changed)
        emit marksChanged();
    // Called last, so an override reads the new marks. It can't depend on changed: the genre tile
    // flag, for one, is no part of Marks.
    marksMoved();
}

} // namespace tarvo
