/*
 * Decides whether an item is blocked by its own rating first and by its series' rating when it has
 * none. The waiting path, isBlocked, goes through seriesRating, which tries the session cache,
 * then the downloaded copy, then one shared server lookup, and brings the stored sticky list in
 * line with a successful answer. The immediate path, isBlockedNow, reads the same cache and sticky
 * list without waiting or writing. observe fills the cache from series items that were loaded for
 * other reasons, which spares later lookups.
 */
#include "data/services/blocked_content_gate.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/parental_filter.h"
#include "preference/user_preferences.h"

#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "server_core/shared_outcome.h"

#include "auth/services/log_service.h"

#include <QDebug>

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

// A missing or blank rating becomes nullopt, so callers can treat "no rating" as one case and go
// on to the series.
std::optional<QString> trimmedRating(const Json &raw)
{
    const std::optional<QString> rating = jsonread::idText(jsonread::find(raw, "OfficialRating"));
    if (!rating || rating->trimmed().isEmpty())
        return std::nullopt;
    return rating->trimmed();
}

QCoro::Task<Json> fetchSeries(std::shared_ptr<MediaServerClient> client, QString seriesId)
{
    Json series = co_await client->itemsApi().getItem(seriesId);
    co_return series;
}

} // namespace

std::shared_ptr<BlockedContentGate> BlockedContentGate::create(Collaborators collaborators)
{
    return std::shared_ptr<BlockedContentGate>(new BlockedContentGate(std::move(collaborators)));
}

BlockedContentGate::BlockedContentGate(Collaborators collaborators)
    : m_c(std::move(collaborators))
{
    // The clock must be set before the first lookup, since its time limit is measured on it.
    if (!m_c.clock)
        m_c.clock = Clock::system();
}

BlockedContentGate::~BlockedContentGate() = default;

bool BlockedContentGate::isRatingBlocked(const std::optional<QString> &rating) const
{
    if (!m_c.preferences)
        return false;
    return parentalFilterOf(*m_c.preferences)->isBlockedRating(rating);
}

std::optional<QString> BlockedContentGate::offlineRatingOf(const QString &itemId) const
{
    if (!m_c.offlineRating)
        return std::nullopt;
    const std::optional<QString> rating = m_c.offlineRating(itemId);
    if (!rating || rating->trimmed().isEmpty())
        return std::nullopt;
    return rating->trimmed();
}

// Order is kept and repeats are dropped: a stored "a, b,,a" gives the two ids a and b.
QStringList BlockedContentGate::stickySeriesIds() const
{
    if (!m_c.preferences)
        return {};
    QStringList ids;
    for (const QString &part : m_c.preferences->get(PreferenceDeclarations::blockedSeriesIds).split(QLatin1Char(','))) {
        const QString id = part.trimmed();
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

QCoro::Task<bool> BlockedContentGate::isBlocked(AggregatedItem item)
{
    // Holds the gate until the coroutine ends, so that a caller dropping its pointer during a wait
    // does not destroy the members used afterwards.
    const auto self = shared_from_this();
    if (const std::optional<QString> own = trimmedRating(item.rawData()))
        co_return isRatingBlocked(own);
    const QString seriesId = item.seriesId().value_or(QString());
    if (seriesId.isEmpty())
        co_return false;
    const Lookup lookup = co_await seriesRating(seriesId);
    // Read after the wait, so a change another check stored meanwhile is part of the list that is
    // written back below.
    QStringList sticky = stickySeriesIds();
    // A failed lookup says nothing about the rating, so the stored verdict stands and the list is
    // left untouched.
    if (!lookup.succeeded)
        co_return sticky.contains(seriesId);
    // A series known to have no rating counts as not blocked, without asking the filter.
    const bool blocked = lookup.rating && isRatingBlocked(lookup.rating);
    // Written only when the verdict differs from the list. With "a,b" stored and b no longer
    // blocked, "a" is written; if b is still blocked, nothing is.
    if (m_c.preferences && blocked != sticky.contains(seriesId)) {
        if (blocked)
            sticky << seriesId;
        else
            sticky.removeAll(seriesId);
        co_await m_c.preferences->set(PreferenceDeclarations::blockedSeriesIds, sticky.join(QLatin1Char(',')));
    }
    co_return blocked;
}

QCoro::Task<BlockedContentGate::Lookup> BlockedContentGate::seriesRating(QString seriesId)
{
    const auto self = shared_from_this();
    // A stored nullopt is also a hit: it means the series was read and has no rating, so it is not
    // asked for again.
    if (const auto known = m_seriesRatings.constFind(seriesId); known != m_seriesRatings.constEnd())
        co_return Lookup{*known, true};
    if (const std::optional<QString> offline = offlineRatingOf(seriesId)) {
        m_seriesRatings.insert(seriesId, offline);
        co_return Lookup{offline, true};
    }
    std::shared_ptr<SharedOutcome<Lookup>> outcome = m_pending.value(seriesId);
    if (!outcome) {
        outcome = std::make_shared<SharedOutcome<Lookup>>();
        // Must come before runLookup, which starts at once and may finish before returning, for
        // example without a client. Inserting later would leave a finished entry behind that its
        // own removal had already missed.
        m_pending.insert(seriesId, outcome);
        runLookup(seriesId, outcome);
    }
    const Lookup lookup = co_await SharedOutcome<Lookup>::wait(outcome);
    co_return lookup;
}

QCoro::Task<void> BlockedContentGate::runLookup(QString seriesId, std::shared_ptr<SharedOutcome<Lookup>> outcome)
{
    const auto self = shared_from_this();
    Lookup lookup;
    if (m_c.client) {
        try {
            const Json series = co_await awaitWithTimeout(fetchSeries(m_c.client, seriesId), m_c.lookupTimeout, m_c.clock);
            lookup.rating = trimmedRating(series);
            lookup.succeeded = true;
            // Only successful answers are remembered; after a failure or timeout the next check
            // asks again.
            m_seriesRatings.insert(seriesId, lookup.rating);
        } catch (const std::exception &error) {
            qDebug().noquote() << "[BlockedContentGate] series rating not read; the sticky list decides:" << redactedErrorText(error);
        }
    }
    // Removed before the waiters are released, so a check they start finds the cache or begins a
    // new lookup.
    m_pending.remove(seriesId);
    outcome->setValue(lookup);
}

bool BlockedContentGate::isBlockedNow(const AggregatedItem &item) const
{
    if (const std::optional<QString> own = trimmedRating(item.rawData()))
        return isRatingBlocked(own);
    const QString seriesId = item.seriesId().value_or(QString());
    if (seriesId.isEmpty())
        return false;
    if (stickySeriesIds().contains(seriesId))
        return true;
    // Unknown and known-unrated series both give nullopt here, so the downloaded copy is consulted
    // in either case.
    std::optional<QString> rating = m_seriesRatings.value(seriesId);
    if (!rating)
        rating = offlineRatingOf(seriesId);
    return rating && isRatingBlocked(rating);
}

void BlockedContentGate::observe(const AggregatedItem &item)
{
    // Other item types are ignored, since the cache is keyed by series id. A newer reading
    // replaces the older one, and the sticky list stays as it is.
    if (item.rawType() != "Series" || item.id().isEmpty())
        return;
    m_seriesRatings.insert(item.id(), trimmedRating(item.rawData()));
}

} // namespace tarvo
