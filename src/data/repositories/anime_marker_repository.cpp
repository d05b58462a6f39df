/*
 * Finds out which anime episodes are canon, filler or recap and how they are voiced, by asking the
 * companion plugin and caching its replies. A series question shares one request per series
 * through an outcome kept in flight. An item question joins a queue that a short timer empties in
 * batches, and its waiter wakes when the batch ends. Both kinds first pass the feature-wide pause,
 * the cache and the failure stamps. The request coroutines are static and test a lifetime ticket
 * after the network wait before they touch the repository, and the peek functions read only what
 * is cached.
 */
#include "data/repositories/anime_marker_repository.h"

#include <async_support/clock.h>

#include "data/repositories/plugin_http.h"
#include "data/repositories/repository_support.h"

#include "server_core/media_server_client.h"
#include "server_core/shared_outcome.h"

#include <nlohmann/json.hpp>


namespace tarvo {

// The match is exact and case-sensitive: "mangacanon" gives none. A none kind does not cost the
// episode its known audio or recap in applySeriesReply.
std::optional<AnimeEpisodeKind> animeEpisodeKindFromWire(const QString &text)
{
    if (text == QLatin1String("MangaCanon"))
        return AnimeEpisodeKind::mangaCanon;
    if (text == QLatin1String("AnimeCanon"))
        return AnimeEpisodeKind::animeCanon;
    if (text == QLatin1String("Mixed"))
        return AnimeEpisodeKind::mixed;
    if (text == QLatin1String("Filler"))
        return AnimeEpisodeKind::filler;
    return std::nullopt;
}

std::optional<AnimeAudioKind> animeAudioKindFromWire(const QString &text)
{
    if (text == QLatin1String("Subbed"))
        return AnimeAudioKind::subbed;
    if (text == QLatin1String("Dubbed"))
        return AnimeAudioKind::dubbed;
    if (text == QLatin1String("SubbedAndDubbed"))
        return AnimeAudioKind::subbedAndDubbed;
    return std::nullopt;
}

// Unknown or empty text falls back to below, so a reply without "placement" does too.
AnimeMarkerPlacement animeMarkerPlacementFromWire(const QString &text)
{
    if (text == QLatin1String("beside"))
        return AnimeMarkerPlacement::beside;
    if (text == QLatin1String("thumbnail"))
        return AnimeMarkerPlacement::thumbnail;
    return AnimeMarkerPlacement::below;
}

namespace anime_detail {

// A missing key and a value that is not a string both give an empty text, which the wire readers
// turn into none or below.
QString wireText(const nlohmann::json &object, const char *key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace anime_detail

// One per getForItem call that has to wait. The flag only wakes the caller, who then takes the
// answer from m_itemAudio.
struct AnimeMarkerRepository::ItemWaiter {
    QSet<QString> ids;
    SharedOutcome<bool> done;
};

// The client must not be null: its device info is read here, through m_client because the
// parameter has been moved from. m_client must stay declared before m_http, and m_clock before
// m_batchTimer, since the later are built from the earlier.
AnimeMarkerRepository::AnimeMarkerRepository(std::shared_ptr<MediaServerClient> client, QByteArray pinnedCertificateSha256,
                                             std::shared_ptr<Clock> clock)
    : m_client(std::move(client)),
      m_http(std::make_shared<PluginHttp>(m_client->deviceInfo(), std::chrono::seconds(10), std::chrono::seconds(60),
                                          std::move(pinnedCertificateSha256))),
      m_clock(clock ? std::move(clock) : Clock::system()),
      m_batchTimer(m_clock->createTimer())
{
}

AnimeMarkerRepository::~AnimeMarkerRepository()
{
    dispose();
}

QString AnimeMarkerRepository::normalizeId(const QString &id)
{
    QString out = id;
    out.remove(QLatin1Char('-'));
    return out.toLower();
}

// Ends the pause itself once it has run out, hence not const. With a stamp at 1,000,000 ms,
// 1,599,999 is still paused, and at 1,600,000 the stamp is cleared.
bool AnimeMarkerRepository::unavailable()
{
    if (!m_unavailableSince)
        return false;
    if (nowMs() - *m_unavailableSince < kUnavailableBackoff.count())
        return true;
    m_unavailableSince.reset();
    return false;
}

bool AnimeMarkerRepository::hasToken() const
{
    const std::optional<QString> token = m_client ? m_client->accessToken() : std::nullopt;
    return token && !token->isEmpty() && m_client && !m_client->baseUrl().isEmpty();
}

// ---- series ----------------------------------------------------------------------

QCoro::Task<std::optional<AnimeSeriesMarkers>> AnimeMarkerRepository::getForSeries(QString seriesId)
{
    // The series id is used as given, unlike episode and item ids, so peek and isResolved need the
    // same spelling that was asked with here.
    if (seriesId.isEmpty() || unavailable() || m_http->isClosed())
        co_return std::nullopt;
    if (m_series.contains(seriesId)) {
        m_seriesOrder.removeOne(seriesId);
        m_seriesOrder.append(seriesId);
        auto result = m_series.value(seriesId);
        co_return result;
    }
    // Holds failures and series the server reported as pending. From 180,000 ms on, the stamp is
    // dropped and the question goes through.
    if (auto failed = m_seriesFailures.constFind(seriesId); failed != m_seriesFailures.constEnd()) {
        if (nowMs() - *failed < kBackoff.count())
            co_return std::nullopt;
        m_seriesFailures.remove(seriesId);
    }
    std::shared_ptr<SeriesOutcome> outcome = m_seriesInFlight.value(seriesId);
    if (!outcome) {
        if (!hasToken())
            co_return std::nullopt;
        outcome = std::make_shared<SeriesOutcome>();
        // Stored before the request starts: a QCoro task runs at once up to its first wait, and
        // finishSeries must find the entry even if the request ends immediately.
        m_seriesInFlight.insert(seriesId, outcome);
        runSeries(this, m_lifetime.join(), m_http, m_client->baseUrl(), *m_client->accessToken(), seriesId, outcome);
    }
    // No member is touched after this wait, so this coroutine needs no ticket of its own.
    std::optional<AnimeSeriesMarkers> markers = co_await SeriesOutcome::wait(outcome);
    co_return markers;
}

// The inputs are taken by value so that the frame owns them across the wait. self may be used only
// after the ticket has been tested.
QCoro::Task<void> AnimeMarkerRepository::runSeries(AnimeMarkerRepository *self, FlowTicket alive,
                                                   std::shared_ptr<PluginHttp> http, QString baseUrl, QString token,
                                                   QString seriesId, std::shared_ptr<SeriesOutcome> outcome)
{
    std::optional<nlohmann::json> reply;
    std::exception_ptr failure;
    PluginHttp::Query query;
    query.append({QStringLiteral("seriesId"), seriesId});
    try {
        reply = co_await http->get(baseUrl, QStringLiteral("/Velkora/AnimeMarkers/Series"), std::move(query), token);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    std::optional<AnimeSeriesMarkers> markers;
    if (alive) {
        if (reply)
            markers = self->applySeriesReply(seriesId, *reply);
        else
            self->seriesFailed(seriesId, failure);
        // The entry goes before the outcome is set, so that a woken caller who asks again does not
        // meet the finished request.
        self->finishSeries(seriesId, outcome);
    }
    // Set also when the request failed or the repository is gone, since otherwise the callers
    // would wait forever.
    outcome->setValue(std::move(markers));
}

// Four cases: a reply that is no object backs off this series, a missing or false "enabled" pauses
// the whole feature, a true "pending" marks and backs off the series, and the rest is cached.
std::optional<AnimeSeriesMarkers> AnimeMarkerRepository::applySeriesReply(const QString &seriesId,
                                                                          const nlohmann::json &reply)
{
    if (!reply.is_object()) {
        m_seriesFailures.insert(seriesId, nowMs());
        return std::nullopt;
    }
    auto enabled = reply.find("enabled");
    if (enabled == reply.end() || !enabled->is_boolean() || !enabled->get<bool>()) {
        m_unavailableSince = nowMs();
        return std::nullopt;
    }
    auto pending = reply.find("pending");
    if (pending != reply.end() && pending->is_boolean() && pending->get<bool>()) {
        m_pendingSeries.insert(seriesId);
        // Not an error here: the stamp spaces the next question, while m_pendingSeries lets
        // isPending tell this state from a failure.
        m_seriesFailures.insert(seriesId, nowMs());
        return std::nullopt;
    }
    m_pendingSeries.remove(seriesId);
    AnimeSeriesMarkers markers;
    if (auto episodes = reply.find("episodes"); episodes != reply.end() && episodes->is_object()) {
        for (auto it = episodes->begin(); it != episodes->end(); ++it) {
            if (!it.value().is_object())
                continue;
            AnimeEpisodeMarker marker;
            marker.kind = animeEpisodeKindFromWire(anime_detail::wireText(it.value(), "kind"));
            marker.audio = animeAudioKindFromWire(anime_detail::wireText(it.value(), "audio"));
            auto recap = it.value().find("recap");
            marker.recap = recap != it.value().end() && recap->is_boolean() && recap->get<bool>();
            // An entry that says nothing known is left out. {"kind":"New","audio":"Dubbed"} stays,
            // with no kind and dubbed audio.
            if (!marker.kind && !marker.audio && !marker.recap)
                continue;
            markers.insert(normalizeId(QString::fromStdString(it.key())), marker);
        }
    }
    m_placement = animeMarkerPlacementFromWire(anime_detail::wireText(reply, "placement"));
    QHash<QString, AnimeAudioKind> seasons;
    if (auto list = reply.find("seasons"); list != reply.end() && list->is_object()) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (!it.value().is_object())
                continue;
            if (auto audio = animeAudioKindFromWire(anime_detail::wireText(it.value(), "audio")))
                seasons.insert(normalizeId(QString::fromStdString(it.key())), *audio);
        }
    }
    // Cached even when no episode was usable, so that an empty answer is not fetched again while
    // it stays in the cache.
    cacheSeries(seriesId, markers, std::move(seasons));
    return markers;
}

// m_series, m_seasonAudio and m_seriesOrder must hold the same ids. removeOne before append keeps
// an id from standing twice in the order. With 32 series cached, a 33rd pushes the first in the
// order out of both maps.
void AnimeMarkerRepository::cacheSeries(const QString &seriesId, AnimeSeriesMarkers markers,
                                        QHash<QString, AnimeAudioKind> seasons)
{
    m_seasonAudio.insert(seriesId, std::move(seasons));
    m_series.insert(seriesId, std::move(markers));
    m_seriesOrder.removeOne(seriesId);
    m_seriesOrder.append(seriesId);
    while (m_seriesOrder.size() > kSeriesCacheSize) {
        const QString evicted = m_seriesOrder.takeFirst();
        m_series.remove(evicted);
        m_seasonAudio.remove(evicted);
    }
}

// A missing route concerns every series, so it pauses the whole feature; another error holds back
// only this series.
void AnimeMarkerRepository::seriesFailed(const QString &seriesId, const std::exception_ptr &error)
{
    if (isMissingPluginRoute(error))
        m_unavailableSince = nowMs();
    else
        m_seriesFailures.insert(seriesId, nowMs());
}

void AnimeMarkerRepository::finishSeries(const QString &seriesId, const std::shared_ptr<SeriesOutcome> &outcome)
{
    if (m_seriesInFlight.value(seriesId) == outcome)
        m_seriesInFlight.remove(seriesId);
}

// ---- items ------------------------------------------------------------------------

QCoro::Task<std::optional<AnimeAudioKind>> AnimeMarkerRepository::getForItem(QString itemId)
{
    const QString id = normalizeId(itemId);
    if (id.isEmpty() || unavailable() || m_http->isClosed())
        co_return std::nullopt;
    // Resolved does not mean known: an item without audio is answered none from here, with no new
    // request.
    if (m_resolvedItems.contains(id)) {
        auto result = m_itemAudio.value(id);
        co_return result;
    }
    if (auto failed = m_itemFailures.constFind(id);
        failed != m_itemFailures.constEnd() && nowMs() - *failed < kBackoff.count())
        co_return std::nullopt;
    // Several callers asking for the same item put one id in the queue, but each adds its own
    // waiter.
    if (!m_queued.contains(id)) {
        m_queued.insert(id);
        m_batchQueue.append(id);
    }
    auto waiter = std::make_shared<ItemWaiter>();
    waiter->ids.insert(id);
    m_waiters.append(waiter);
    scheduleFlush();
    // Joined before the wait, because afterwards the object, m_lifetime included, may be gone.
    const FlowTicket alive = m_lifetime.join();
    // The aliasing pointer points at the done member but owns the whole waiter, which therefore
    // lives as long as this pointer is held.
    co_await SharedOutcome<bool>::wait(std::shared_ptr<SharedOutcome<bool>>(waiter, &waiter->done));
    if (!alive)
        co_return std::nullopt;
    auto result = m_itemAudio.value(id);
    co_return result;
}

// A running timer is left alone, so the 60 ms count from the first question and a steady stream
// cannot put the flush off.
void AnimeMarkerRepository::scheduleFlush()
{
    if (!m_batchTimer->isActive())
        m_batchTimer->start(kBatchDelay, false, [this] { flushItemBatch(); });
}

// Takes the ids in the order of asking. With 250 queued, this call takes 100, and the timer armed
// again by release brings the next 100 and then 50.
void AnimeMarkerRepository::flushItemBatch()
{
    m_batchTimer->stop();
    QStringList batch = m_batchQueue.mid(0, kBatchSize);
    m_batchQueue.remove(0, batch.size());
    for (const QString &id : std::as_const(batch))
        m_queued.remove(id);
    const QSet<QString> inBatch(batch.begin(), batch.end());
    QList<std::shared_ptr<ItemWaiter>> released;
    for (qsizetype i = 0; i < m_waiters.size();) {
        // Given a set, QSet::contains asks whether all of its ids are in the batch, so a waiter
        // for an id still queued stays. takeAt moves the next waiter to index i, so i advances
        // only in the other branch.
        if (inBatch.contains(m_waiters.at(i)->ids)) {
            released.append(m_waiters.takeAt(i));
        } else {
            ++i;
        }
    }
    // Without a token the ids get neither a resolved mark nor a failure stamp, so the next
    // question queues them again.
    if (batch.isEmpty() || !hasToken()) {
        release(released);
        return;
    }
    // The waiters have left m_waiters, where dispose would find them, so runBatch has to settle
    // them on its own.
    runBatch(this, m_lifetime.join(), m_http, m_client->baseUrl(), *m_client->accessToken(), std::move(batch), std::move(released));
}

QCoro::Task<void> AnimeMarkerRepository::runBatch(AnimeMarkerRepository *self, FlowTicket alive,
                                                  std::shared_ptr<PluginHttp> http, QString baseUrl, QString token,
                                                  QStringList batch, QList<std::shared_ptr<ItemWaiter>> released)
{
    std::optional<nlohmann::json> reply;
    std::exception_ptr failure;
    PluginHttp::Query query;
    query.append({QStringLiteral("ids"), batch.join(QLatin1Char(','))});
    try {
        reply = co_await http->get(baseUrl, QStringLiteral("/Velkora/AnimeMarkers/Items"), std::move(query), token);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // release works on members, so with the repository gone the waiters are settled directly.
    if (!alive) {
        for (const auto &waiter : released)
            if (!waiter->done.isDone())
                waiter->done.setValue(false);
        co_return;
    }
    if (reply)
        self->applyItemsReply(batch, *reply);
    else
        self->itemsFailed(batch, failure);
    // Comes after the reply is stored, because the woken callers read m_itemAudio.
    self->release(released);
}

void AnimeMarkerRepository::applyItemsReply(const QStringList &batch, const nlohmann::json &reply)
{
    if (reply.is_object()) {
        m_placement = animeMarkerPlacementFromWire(anime_detail::wireText(reply, "placement"));
        if (auto items = reply.find("items"); items != reply.end() && items->is_object()) {
            for (auto it = items->begin(); it != items->end(); ++it) {
                if (!it.value().is_object())
                    continue;
                m_itemAudio.insert(normalizeId(QString::fromStdString(it.key())),
                                   animeAudioKindFromWire(anime_detail::wireText(it.value(), "audio")));
            }
        }
    }
    // Ids the reply did not name are marked too, so they are not asked for again until clearCache.
    for (const QString &id : batch) {
        m_resolvedItems.insert(id);
        m_itemFailures.remove(id);
    }
}

void AnimeMarkerRepository::itemsFailed(const QStringList &batch, const std::exception_ptr &error)
{
    if (isMissingPluginRoute(error))
        m_unavailableSince = nowMs();
    const qint64 now = nowMs();
    for (const QString &id : batch)
        m_itemFailures.insert(id, now);
}

void AnimeMarkerRepository::release(const QList<std::shared_ptr<ItemWaiter>> &released)
{
    for (const auto &waiter : released)
        if (!waiter->done.isDone())
            waiter->done.setValue(true);
    // Ids beyond the batch size have no timer of their own, so the flush is armed again here
    // unless a new question already did so.
    if (!m_batchQueue.isEmpty() && !m_batchTimer->isActive() && !m_http->isClosed())
        m_batchTimer->start(kBatchDelay, false, [this] { flushItemBatch(); });
}

// ---- synchronous reads --------------------------------------------------------------

std::optional<AnimeEpisodeMarker> AnimeMarkerRepository::peek(const QString &episodeId, const QString &seriesId) const
{
    // Reads the cache only: no request is made and the place in the eviction order stays as it
    // was.
    auto series = m_series.constFind(seriesId);
    if (series == m_series.constEnd())
        return std::nullopt;
    auto marker = series->constFind(normalizeId(episodeId));
    return marker == series->constEnd() ? std::nullopt : std::optional<AnimeEpisodeMarker>(*marker);
}

std::optional<AnimeAudioKind> AnimeMarkerRepository::peekSeason(const QString &seasonId, const QString &seriesId) const
{
    auto series = m_seasonAudio.constFind(seriesId);
    if (series == m_seasonAudio.constEnd())
        return std::nullopt;
    auto audio = series->constFind(normalizeId(seasonId));
    return audio == series->constEnd() ? std::nullopt : std::optional<AnimeAudioKind>(*audio);
}

std::optional<AnimeAudioKind> AnimeMarkerRepository::peekItem(const QString &itemId) const
{
    // None stands both for not asked and for asked without audio; isItemResolved tells them apart.
    return m_itemAudio.value(normalizeId(itemId));
}

bool AnimeMarkerRepository::isPending(const QString &seriesId) const { return m_pendingSeries.contains(seriesId); }

// A failed or pending series counts as resolved too, so true does not mean that markers exist.
bool AnimeMarkerRepository::isResolved(const QString &seriesId)
{
    return m_series.contains(seriesId) || m_seriesFailures.contains(seriesId) || unavailable();
}

bool AnimeMarkerRepository::isItemResolved(const QString &itemId) const
{
    return m_resolvedItems.contains(normalizeId(itemId));
}

// Leaves the queue, the waiters and the requests in flight alone, so a reply still on its way can
// fill the cache afterwards.
void AnimeMarkerRepository::clearCache()
{
    m_series.clear();
    m_seriesOrder.clear();
    m_seasonAudio.clear();
    m_itemAudio.clear();
    m_resolvedItems.clear();
    m_seriesFailures.clear();
    m_itemFailures.clear();
    m_pendingSeries.clear();
    m_unavailableSince.reset();
}

// The waiters are woken last, when the queue is empty and the HTTP client closed, so that one who
// asks again gets none instead of joining a new batch.
void AnimeMarkerRepository::dispose()
{
    m_batchTimer->stop();
    const auto waiters = std::exchange(m_waiters, {});
    m_batchQueue.clear();
    m_queued.clear();
    clearCache();
    m_http->close();
    for (const auto &waiter : waiters)
        if (!waiter->done.isDone())
            waiter->done.setValue(false);
}

qint64 AnimeMarkerRepository::nowMs() const { return m_clock->now().toMSecsSinceEpoch(); }

} // namespace tarvo
