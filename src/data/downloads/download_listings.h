#pragma once

// What a batch download lists from the server before it queues: an album's
// tracks in their order, the episodes of a series (or one season), and the
// playable items of a collection, each as items of `serverId` with the
// fields a download needs.

#include "data/models/aggregated_item.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

QCoro::Task<QList<AggregatedItem>> fetchAlbumTracksToDownload(std::shared_ptr<MediaServerClient> client,
                                                              QString serverId, QString albumId);
QCoro::Task<QList<AggregatedItem>> fetchEpisodesToDownload(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                           QString seriesId, std::optional<QString> seasonId);
QCoro::Task<QList<AggregatedItem>> fetchCollectionItemsToDownload(std::shared_ptr<MediaServerClient> client,
                                                                  QString serverId, QString collectionId);

} // namespace tarvo
