/*
 * Answers a queue that has run out with the episodes of the season that follows. Checks that need
 * no network come first: the current item must be an episode and the queue must pass the season
 * test. Then the server is asked for the current season, for the list of seasons and for the
 * chosen season, one after the other, each request depending on the answer before it. Each stage
 * can end in an empty list, and so does a request that throws a standard exception, so the caller
 * cannot tell a failure from a series that is over.
 */
#include "playback/services/next_season_continuation.h"

#include "auth/services/media_server_client_factory.h"
#include "data/catalogue/season_queue.h"
#include "data/models/aggregated_item.h"
#include "playback/services/play_start_service.h"

#include <server_core/api/items_api.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcNextSeason, "tarvotv.playback")

namespace {

// Only entries that are media items of a server count as items here.
std::optional<AggregatedItem> queuedItemOf(const QueueEntry &entry)
{
    if (entry.kind() != QueueEntry::Kind::item)
        return std::nullopt;
    return aggregatedItemOf(entry);
}

// Trimmed and in lower case, so "Episode" and " episode " both match "episode".
QString normalisedType(const Json &raw) { return jsonread::str(jsonread::find(raw, "Type")).trimmed().toLower(); }

// The server's own client wins. Without one, a sole client is taken whatever its server id; with
// two or more the choice would be a guess, so the answer is null.
std::shared_ptr<MediaServerClient> clientForServer(const MediaServerClientFactory &factory, const QString &serverId)
{
    if (auto client = factory.getClientIfExists(serverId))
        return client;
    if (factory.clients().size() == 1)
        return factory.clients().first().second;
    return nullptr;
}

// Entries without an id are dropped before the ordering, and each episode gets the given server
// id, not one read from the answer. The client is taken by value so that the coroutine keeps it
// alive during the request.
QCoro::Task<AggregatedItemList> seasonEpisodes(std::shared_ptr<MediaServerClient> client, QString serverId,
                                               QString seriesId, QString seasonId)
{
    const nlohmann::json answer = co_await client->itemsApi().getEpisodes(
        seriesId,
        QStringLiteral("Type,UserData,SeriesName,ParentIndexNumber,IndexNumber,SeriesId,SeasonId,MediaSources,"
                       "MediaStreams,RunTimeTicks,Chapters"),
        seasonId);
    AggregatedItemList episodes;
    for (const Json &entry : jsonread::listOfMaps(jsonread::find(answer, "Items"))) {
        const QString id = jsonread::idText(jsonread::find(entry, "Id")).value_or(QString());
        if (!id.isEmpty())
            episodes.emplace_back(id, serverId, entry);
    }
    co_return orderSeasonEpisodes(episodes);
}

// The season numbered next above the current one; the first listed on a tie.
std::optional<QString> nextSeasonId(const nlohmann::json &seasons, std::int64_t currentNumber)
{
    std::optional<QString> best;
    std::int64_t bestNumber = 0;
    for (const Json &season : jsonread::listOfMaps(jsonread::find(seasons, "Items"))) {
        const QString id = jsonread::idText(jsonread::find(season, "Id")).value_or(QString());
        std::optional<std::int64_t> number = jsonread::toInt(jsonread::find(season, "IndexNumber"));
        if (!number)
            number = jsonread::toInt(jsonread::find(season, "ParentIndexNumber"));
        if (id.isEmpty() || !number || *number <= currentNumber)
            continue;
        // Strictly less, so that the first of two equal numbers stays. After season 1, a list of
        // 4, 2, 2 moves the choice from 4 to the first 2; a list of 1 and 4 gives 4, as the
        // numbers need not be adjacent.
        if (!best || *number < bestNumber) {
            best = id;
            bestNumber = *number;
        }
    }
    return best;
}

} // namespace

QCoro::Task<QList<QueueEntry>> nextSeasonItems(std::shared_ptr<MediaServerClientFactory> factory, QueueEntry current,
                                               QList<QueueEntry> queue)
{
    const std::optional<AggregatedItem> item = queuedItemOf(current);
    if (!factory || !item || normalisedType(item->rawData()) != QLatin1String("episode"))
        co_return {};
    const QString seriesId = item->seriesId().value_or(QString());
    if (seriesId.isEmpty())
        co_return {};
    AggregatedItemList entries;
    for (const QueueEntry &entry : queue) {
        std::optional<AggregatedItem> queued = queuedItemOf(entry);
        // One entry that is not a server item ends the search, since the season test below judges
        // the queue as a whole.
        if (!queued)
            co_return {};
        entries.push_back(std::move(*queued));
    }

    const std::optional<QueueSeason> queueSeason = resolveQueueSeason(entries);
    QString seasonId = queueSeason ? queueSeason->seasonId : QString();
    std::optional<std::int64_t> seasonNumber;
    if (queueSeason)
        seasonNumber = queueSeason->seasonNumber;
    // Id and number fall back to the current item separately, so a queue season that lacks one of
    // them can still be completed.
    if (seasonId.isEmpty())
        seasonId = item->seasonId().value_or(QString());
    if (!seasonNumber)
        seasonNumber = jsonread::toInt(item->raw("ParentIndexNumber"));
    if (seasonId.isEmpty() || !seasonNumber || !isSeasonScopedEpisodeQueue(entries, seasonId, *seasonNumber, seriesId))
        co_return {};

    const std::shared_ptr<MediaServerClient> client = clientForServer(*factory, item->serverId());
    if (!client)
        co_return {};
    const QString serverId = item->serverId();
    try {
        const AggregatedItemList episodes = co_await seasonEpisodes(client, serverId, seriesId, seasonId);
        // Tested against the season as the server lists it, because the queue alone does not show
        // whether later episodes exist.
        if (!isSeasonFinale(*item, episodes))
            co_return {};
        const nlohmann::json seasons = co_await client->itemsApi().getSeasons(seriesId);
        const std::optional<QString> next = nextSeasonId(seasons, *seasonNumber);
        if (!next)
            co_return {};
        const AggregatedItemList nextEpisodes = co_await seasonEpisodes(client, serverId, seriesId, *next);
        QList<QueueEntry> out;
        for (const AggregatedItem &episode : nextEpisodes)
            if (isEligibleNextEpisodeCandidate(episode))
                out.append(queueEntryOf(episode));
        // The first entry decides for the whole list: without a non-empty "MediaSources" there,
        // nothing is returned, even when later episodes have one.
        const Json *sources = out.isEmpty() ? nullptr : jsonread::list(out.first().raw(), "MediaSources");
        if (!sources || sources->empty())
            co_return {};
        co_return out;
    } catch (const std::exception &error) {
        qCDebug(lcNextSeason) << "no next season:" << error.what();
    }
    co_return {};
}

} // namespace tarvo
