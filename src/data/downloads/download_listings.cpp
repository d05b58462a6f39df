/*
 * Asks the server for the items of an album, a series or season, or a collection, and turns each
 * answer into a list ready to download. The three coroutines differ only in their query; all pass
 * the answer through listedItems(). Their parameters are taken by value, so the client and the ids
 * outlive the suspension at co_await.
 */
#include "data/downloads/download_listings.h"

#include <server_core/api/items_api.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

const QString kListFields = QStringLiteral("MediaStreams,MediaSources,RunTimeTicks,UserData,DateCreated");

// The answer's items (an "Items" list, or the answer itself as a list);
// entries without an id are left out.
QList<AggregatedItem> listedItems(Json answer, const QString &serverId)
{
    // Points into answer, which is held by value so that its entries can be moved out below.
    Json *items = answer.is_object() && answer.contains("Items") ? &answer["Items"] : &answer;
    // An answer of another shape gives an empty list, just as an empty one does.
    if (!items->is_array())
        return {};
    QList<AggregatedItem> out;
    for (Json &entry : *items) {
        // The id is copied out before the entry is moved. Of {"Id":"a"}, {"Id":""}, {"Id":7} and a
        // bare 3, only the first is kept.
        const auto found = entry.is_object() ? entry.find("Id") : entry.end();
        const QString id = found != entry.end() && found->is_string()
                               ? QString::fromStdString(found->get<std::string>())
                               : QString();
        if (!id.isEmpty())
            out.append(AggregatedItem(id, serverId, std::move(entry)));
    }
    return out;
}

} // namespace

QCoro::Task<QList<AggregatedItem>> fetchAlbumTracksToDownload(std::shared_ptr<MediaServerClient> client,
                                                              QString serverId, QString albumId)
{
    ItemsQuery query;
    query.parentId = albumId;
    query.includeItemTypes = QStringList{QStringLiteral("Audio")};
    // The parent index sorts first, so track 1 under index 2 follows all tracks under index 1.
    query.sortBy = QStringLiteral("ParentIndexNumber,IndexNumber,SortName");
    query.fields = QStringLiteral("MediaStreams,MediaSources,RunTimeTicks");
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return listedItems(std::move(answer), serverId);
}

QCoro::Task<QList<AggregatedItem>> fetchEpisodesToDownload(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                           QString seriesId, std::optional<QString> seasonId)
{
    std::optional<QString> fields = kListFields;
    // Without a season the empty optional is passed on as it is.
    Json answer = co_await client->itemsApi().getEpisodes(seriesId, std::move(fields), std::move(seasonId));
    co_return listedItems(std::move(answer), serverId);
}

QCoro::Task<QList<AggregatedItem>> fetchCollectionItemsToDownload(std::shared_ptr<MediaServerClient> client,
                                                                  QString serverId, QString collectionId)
{
    ItemsQuery query;
    query.parentId = collectionId;
    // Reaches below the direct children, while the type list keeps containers such as a series out
    // of the result.
    query.recursive = true;
    query.includeItemTypes = QStringList{QStringLiteral("Episode"), QStringLiteral("Movie"), QStringLiteral("Video"),
                                         QStringLiteral("Audio")};
    query.fields = kListFields;
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return listedItems(std::move(answer), serverId);
}

} // namespace tarvo
