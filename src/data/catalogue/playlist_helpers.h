#pragma once

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tarvo {

class ItemsApi;
class MediaServerClient;

// Media categories: "Video", "Audio", "AudioBook", "Book", "Photo",
// "MusicVideo", "Mixed" and, for items that are not playlists, "Unknown".
QString resolveItemMediaType(const Json &raw);
// "ChildCount", else "RecursiveItemCount", above 0; whenUnknown without either.
bool isPlaylistNonEmpty(const AggregatedItem &item, bool whenUnknown);
bool hasPlaylistEntryId(const AggregatedItem &item);

// The category of an item; for a playlist whose own type does not settle it,
// of up to 200 of its entries. A failed entries request falls back to the
// playlist's own type. The items interface must outlive the tasks.
QCoro::Task<QString> resolvePlaylistCategory(ItemsApi &api, AggregatedItem item, bool whenUnknown);
QCoro::Task<bool> playlistHasBrowsableItems(ItemsApi &api, AggregatedItem item, bool whenUnknown);
QCoro::Task<bool> playlistContainsOnlyMediaType(ItemsApi &api, AggregatedItem item, bool whenUnknown, QString category);
// Keeps items that are not playlists and the playlists that pass (all tested at
// once), in input order: without mediaType those with browsable video content,
// with it those of exactly that category.
QCoro::Task<AggregatedItemList> filterBrowsablePlaylists(ItemsApi &api, AggregatedItemList items,
                                                         std::optional<QString> mediaType = std::nullopt,
                                                         bool assumeNonEmptyWhenUnknown = false);

QCoro::Task<QString> resolvePlaylistCategory(MediaServerClient &client, AggregatedItem item, bool whenUnknown);
QCoro::Task<AggregatedItemList> filterBrowsablePlaylists(MediaServerClient &client, AggregatedItemList items,
                                                         std::optional<QString> mediaType = std::nullopt,
                                                         bool assumeNonEmptyWhenUnknown = false);

} // namespace tarvo
