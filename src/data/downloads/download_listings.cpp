// The download service's listings: the episodes of a series or season and
// the playable items of a collection that a batch downloads.

#include "data/downloads/server_download_detail.h"

namespace tarvo {

namespace rules = download_rules;
using D = PreferenceDeclarations;
using namespace std::chrono_literals;

// ---- listings ----

QCoro::Task<QList<AggregatedItem>> ServerDownloadService::fetchEpisodes(AggregatedItem owner, QString seriesId,
                                                                       std::optional<QString> seasonId)
{
    (void)owner;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    std::optional<QString> fields = download_detail::kListFields;
    Json answer = co_await client->itemsApi().getEpisodes(seriesId, std::move(fields), std::move(seasonId));
    co_return download_detail::itemsOf(std::move(answer), m_c.serverId);
}

QCoro::Task<QList<AggregatedItem>> ServerDownloadService::fetchBoxSetPlayableItems(AggregatedItem collection)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    ItemsQuery query;
    query.parentId = collection.id();
    query.recursive = true;
    query.includeItemTypes = QStringList{QStringLiteral("Episode"), QStringLiteral("Movie"), QStringLiteral("Video"),
                                         QStringLiteral("Audio")};
    query.fields = download_detail::kListFields;
    Json answer = co_await client->itemsApi().getItems(std::move(query));
    co_return download_detail::itemsOf(std::move(answer), m_c.serverId);
}

} // namespace tarvo
