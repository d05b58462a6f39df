/*
 * Finds the item that a card's preview plays and ends the preview's transcode. A series first goes
 * through a next-up request, whose episode replaces both the target id and the fallback data; then
 * the target, whatever its kind, is fetched in full. The client is held by shared pointer, which
 * keeps it alive while a task is suspended.
 */
#include "data/catalogue/preview_target.h"

#include "server_core/api/items_api.h"
#include "server_core/api/playback_api.h"
#include "server_core/device_info.h"
#include "server_core/media_server_client.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcPreviewTarget, "tarvotv.home.preview")

namespace tarvo {

QCoro::Task<std::optional<AggregatedItem>> resolvePreviewTarget(std::shared_ptr<MediaServerClient> client,
                                                                AggregatedItem item)
{
    QString targetId = item.id();
    Json fallback = item.rawData();
    if (item.rawType() == "Series") {
        NextUpQuery query;
        query.limit = 1;
        query.seriesId = item.id();
        const Json answer = co_await client->itemsApi().getNextUp(query);
        const Json *items = answer.is_object() && answer.contains("Items") ? &answer["Items"] : nullptr;
        if (!items || !items->is_array() || items->empty() || !items->front().is_object())
            co_return std::nullopt;
        const Json &episode = items->front();
        const auto season = episode.find("ParentIndexNumber");
        const auto id = episode.find("Id");
        // A missing or non-numeric season number passes; reading it as double makes 0 and 0.0
        // alike.
        if (season != episode.end() && season->is_number() && season->get<double>() == 0)
            co_return std::nullopt;
        if (id == episode.end() || !id->is_string())
            co_return std::nullopt;
        targetId = QString::fromStdString(id->get<std::string>());
        // This has to be a copy, because episode refers into answer, which ends with this block.
        fallback = episode;
    }
    Json full;
    bool fetched = false;
    try {
        full = co_await client->itemsApi().getItem(targetId);
        fetched = full.is_object();
    } catch (const std::exception &error) {
        qCDebug(lcPreviewTarget) << "full item for the preview unavailable:" << error.what();
        fetched = false;
    }
    // An answer that is no object also leads to the fallback, so the preview still gets data.
    co_return AggregatedItem(targetId, item.serverId(), fetched ? full : fallback);
}

QCoro::Task<void> stopPreviewEncoding(std::shared_ptr<MediaServerClient> client, QString playId)
{
    co_await client->playbackApi().stopActiveEncodings(client->deviceInfo().deviceId, playId);
}

} // namespace tarvo
