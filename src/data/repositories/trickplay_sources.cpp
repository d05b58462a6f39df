/*
 * Reads thumbnail sets and frame addresses through the client's trickplay API, whose null pointer
 * marks a server that lists no sets.
 */
#include "data/repositories/trickplay_sources.h"

#include "server_core/api/trickplay_api.h"
#include "server_core/media_server_client.h"

#include <vector>

namespace tarvo::trickplay_sources {

bool listsThumbnailSets(MediaServerClient &client) { return client.trickplayApi() != nullptr; }

std::optional<QString> frameImageUrl(MediaServerClient &client, const QString &itemId, const QString &imageTag,
                                     const std::optional<QString> &mediaSourceId, std::int64_t positionTicks,
                                     int width)
{
    TrickplayApi *api = client.trickplayApi();
    if (!api)
        return std::nullopt;
    const QString url = api->getFrameImageUrl(itemId, imageTag, mediaSourceId, positionTicks, width);
    // An empty address becomes none, so callers have a single case to test.
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

QCoro::Task<std::optional<TrickplayInfo>> thumbnailSetInfo(std::shared_ptr<MediaServerClient> client, QString itemId,
                                                           std::optional<QString> mediaSourceId, int width)
{
    // A null client is treated like a server without sets. Holding the client by value keeps it
    // alive while the request on `api` is awaited.
    TrickplayApi *api = client ? client->trickplayApi() : nullptr;
    if (!api)
        co_return std::nullopt;
    const std::optional<TrickplayThumbnailSet> set = co_await api->getThumbnailSet(itemId, mediaSourceId, width);
    if (!set || !set->isValid())
        co_return std::nullopt;
    std::vector<TrickplayFrameInfo> frames;
    // Only position and image tag are taken per frame; the aspect ratio is passed once for the
    // whole set.
    for (const TrickplayThumbnail &t : set->thumbnails)
        frames.push_back({t.positionTicks, t.imageTag});
    co_return TrickplayInfo::fromThumbnailSet(set->aspectRatio, frames);
}

} // namespace tarvo::trickplay_sources
