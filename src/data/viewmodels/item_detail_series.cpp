/*
 * Loads the season and episode lists around the page's item and answers what the layouts read of
 * them. The load methods share one shape: copy what they need from the page, wait for the server
 * or service, stop if the ticket has run out, store the result and call changed(). A failed season
 * or episode request still marks its list as loaded, so the page does not wait for ever. The list
 * of the whole series is separate: it takes its own ticket, guards itself with a flag and is
 * wrapped on a worker thread.
 */
#include "data/viewmodels/item_detail_series.h"

#include "data/services/upcoming_episode_service.h"
#include "data/services/user_data_sync.h"
#include "data/viewmodels/item_detail_internal.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace tarvo {

namespace {

bool holdsId(const QList<AggregatedItem> &items, const QString &id)
{
    return std::any_of(items.begin(), items.end(), [&id](const AggregatedItem &i) { return i.id() == id; });
}

} // namespace

std::optional<QString> ItemDetailSeries::effectiveSeasonId() const
{
    if (!m_page.item())
        return m_episodesSeasonId ? m_episodesSeasonId : m_page.seasonContext();
    if (m_page.item()->rawType() == "Season")
        return m_page.itemId();
    // The loaded season goes before the route's because loadEpisodes() may have turned to the
    // episode's own season.
    if (m_episodesSeasonId)
        return m_episodesSeasonId;
    if (m_page.seasonContext())
        return m_page.seasonContext();
    return jsonread::idText(m_page.item()->raw("SeasonId"));
}

void ItemDetailSeries::setSeasons(QList<AggregatedItem> seasons)
{
    m_seasons = std::move(seasons);
    m_seasonsLoaded = true;
}

bool ItemDetailSeries::applyUserData(const UserDataSync &cache)
{
    bool any = false;
    // The same episode can stand in both episode lists, so each list is patched. One without
    // changes is not reassigned, and the return value leaves the notification to the caller.
    for (QList<AggregatedItem> *list : {&m_episodes, &m_allSeriesEpisodes, &m_seasons}) {
        bool changed = false;
        QList<AggregatedItem> next = cache.applyAll(*list, &changed);
        if (changed) {
            *list = std::move(next);
            any = true;
        }
    }
    return any;
}

std::optional<QString> ItemDetailSeries::seriesLogoTag() const
{
    if (!m_page.item())
        return std::nullopt;
    if (std::optional<QString> own = m_page.item()->seriesLogoImageTag())
        return own;
    return m_page.item()->type() == u"Season" ? m_seriesLogoTag : std::nullopt;
}

// One request per load of a season page, not one per change of the page.
QCoro::Task<void> ItemDetailSeries::loadSeriesLogo(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const std::optional<QString> seriesId = m_page.item() ? m_page.item()->seriesId() : std::nullopt;
    // No request is needed when the item already carries the tag, as seriesLogoTag() prefers that
    // one.
    if (!seriesId || seriesId->isEmpty() || (m_page.item() && m_page.item()->seriesLogoImageTag()))
        co_return;
    const QString id = *seriesId;
    try {
        const Json answer = co_await client->itemsApi().getItem(id);
        if (!ticket)
            co_return;
        m_seriesLogoTag = m_links.records.wrap(id, answer).logoImageTag();
        m_links.changed();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] series logo failed:"
                                        << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailSeries::loadSeasons(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const std::optional<QString> rating = m_page.pageRating();
    try {
        Json answer =
            co_await client->itemsApi().getSeasons(m_page.itemId(), QStringLiteral("ChildCount,UserData,Overview,ProviderIds"));
        if (!ticket)
            co_return;
        m_seasons = m_links.records.items(std::move(answer), rating);
    } catch (const std::exception &) {
        item_detail::logSectionFailure();
        if (!ticket)
            co_return;
    }
    // Also reached after a failure with a valid ticket: m_seasons then keeps its former content
    // and the page stops waiting.
    m_seasonsLoaded = true;
    m_links.changed();
}

QCoro::Task<void> ItemDetailSeries::loadEpisodes(FlowTicket ticket)
{
    if (!m_page.item())
        co_return;
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const AggregatedItem item = *m_page.item();
    const bool isSeason = item.rawType() == "Season";
    // An item without a SeriesId, such as a series itself, is asked for under its own id.
    const QString seriesId = jsonread::idText(item.raw("SeriesId")).value_or(m_page.itemId());
    const std::optional<QString> ownSeason = isSeason ? std::optional(m_page.itemId()) : jsonread::idText(item.raw("SeasonId"));
    // A season page asks for itself; other pages ask for the route's season, then the item's own.
    // With neither, no season is passed.
    const std::optional<QString> wanted = isSeason ? std::optional(m_page.itemId()) : (m_page.seasonContext() ? m_page.seasonContext() : ownSeason);
    const std::optional<QString> rating = m_page.pageRating();
    const QString id = m_page.itemId();
    try {
        Json answer = co_await client->itemsApi().getEpisodes(seriesId, item_detail::kEpisodeFields, wanted);
        if (!ticket)
            co_return;
        QList<AggregatedItem> list = m_links.records.items(std::move(answer), rating);
        std::optional<QString> season = wanted;
        // For episode e7 of season s1 opened with s2 in the route, the first answer lacks e7, so
        // s1 is asked for and becomes the season shown. A season page never gets here, as wanted
        // equals ownSeason.
        if (ownSeason && wanted != ownSeason && !holdsId(list, id)) {
            // The season context does not hold this episode: show its own season.
            answer = co_await client->itemsApi().getEpisodes(seriesId, item_detail::kEpisodeFields, ownSeason);
            if (!ticket)
                co_return;
            list = m_links.records.items(std::move(answer), rating);
            season = ownSeason;
        }
        // Set together and only after the last request, so the season id matches the list and a
        // failed request leaves the former pair whole.
        m_episodesSeasonId = season;
        m_episodes = list;
    } catch (const std::exception &) {
        item_detail::logSectionFailure();
        if (!ticket)
            co_return;
    }
    m_episodesLoaded = true;
    m_links.changed();
}

QCoro::Task<void> ItemDetailSeries::loadUpcomingEpisode(FlowTicket ticket)
{
    const auto service = m_links.collaborators.upcoming;
    if (!m_page.item() || m_page.item()->rawType() != "Series" || !service)
        co_return;
    const AggregatedItem item = *m_page.item();
    if (auto cached = service->getCached(item.id())) {
        m_upcomingEpisode = cached;
        m_links.changed();
        co_return;
    }
    try {
        const std::optional<UpcomingEpisodeInfo> answer =
            co_await service->resolveUpcomingEpisode(item.providerIds(), item.id());
        if (!ticket)
            co_return;
        // An episode that has already aired is not upcoming; m_upcomingEpisode is then left as it
        // was.
        if (answer && !answer->hasAired()) {
            m_upcomingEpisode = answer;
            m_links.changed();
        }
    } catch (const std::exception &) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] Upcoming episode resolution failed:"
                              << item_detail::failureText(std::current_exception());
    }
}

QCoro::Task<void> ItemDetailSeries::loadAllSeriesEpisodes()
{
    // The flag stays set after a success too, so repeated calls do nothing until
    // refreshSeriesEpisodes() or a failure clears it.
    if (!m_page.item() || m_loadingAllSeriesEpisodes)
        co_return;
    const std::optional<QString> seriesId =
        m_page.item()->rawType() == "Series" ? std::optional(m_page.itemId()) : jsonread::idText(m_page.item()->raw("SeriesId"));
    if (!seriesId || seriesId->isEmpty())
        co_return;
    const FlowTicket ticket = m_links.lifetimeTicket();
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const std::optional<QString> rating = m_page.pageRating();
    // Set before the first wait, so a second call made meanwhile is turned away above.
    m_loadingAllSeriesEpisodes = true;
    try {
        Json answer = co_await client->itemsApi().getEpisodes(*seriesId, item_detail::kEpisodeFields);
        if (!ticket)
            co_return;
        // A series' every episode (a few hundred) is wrapped on a worker:
        // reading their fields took ~0.6 ms of the UI thread, often within
        // the frame that first shows the page. (The future is named: g++ 12
        // destroyed a lambda temporary of the awaited expression twice, its
        // captured server id with it.)
        QFuture<QList<AggregatedItem>> wrapping = QtConcurrent::run(
            [serverId = m_page.effectiveServerId()](Json list) { return ItemDetailRecords::wrapAll(std::move(list), serverId); }, std::move(answer));
        QList<AggregatedItem> episodes = co_await wrapping;
        if (!ticket)
            co_return;
        // The rating filter runs here, after the worker is done, with the rating read before the
        // first wait.
        m_allSeriesEpisodes = m_links.records.filtered(episodes, rating);
        m_allSeriesEpisodesLoaded = true;
        m_links.changed();
    } catch (const std::exception &) {
        qCDebug(lcItemDetail).noquote() << "[ItemDetailViewModel] all series episodes failed:" << item_detail::failureText(std::current_exception());
        if (!ticket)
            co_return;
        // Allows a later call to try again; the list and its loaded flag stay as they were.
        m_loadingAllSeriesEpisodes = false;
    }
}

QCoro::Task<void> ItemDetailSeries::refreshSeriesEpisodes()
{
    // Both flags must be cleared first: a set loading flag would end the load at once, and a set
    // loaded flag would keep loadingAllSeriesEpisodes() false. The former list stays readable
    // until the new one arrives.
    m_loadingAllSeriesEpisodes = false;
    m_allSeriesEpisodesLoaded = false;
    co_await loadAllSeriesEpisodes();
}

} // namespace tarvo
