#pragma once

#include "data/models/aggregated_item.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvo {

class ItemsApi;
class MediaServerClient;

namespace pref {
enum class RecentlyReleasedSeriesType;
}

// Collapses episodes and seasons of a TV row into one card per series (first
// occurrence wins) and cuts the row to rowLength. A given non-TV collection type
// never collapses; without one, the items decide.
AggregatedItemList normalizeLatestMediaItems(const AggregatedItemList &items, int rowLength,
                                             const std::optional<QString> &collectionType = std::nullopt);
// The series card standing in for an episode or season; the item itself for a
// series; absent for anything else or when the series id or name is missing.
std::optional<AggregatedItem> seriesCardForLatestTvItem(const AggregatedItem &item);
bool isTvCollectionType(const std::optional<QString> &collectionType);
bool isMergedTypeRowId(const QString &rowId);

// Item types of a recently-released row; absent for a library kind without one.
std::optional<QStringList> recentlyReleasedItemTypesFor(const QString &collectionType,
                                                        const std::function<pref::RecentlyReleasedSeriesType()> &seriesType);

// `now` minus maxDays whole days; absent (no cutoff) when maxDays is below 1.
std::optional<QDateTime> nextUpDateCutoff(qint64 maxDays, const QDateTime &now = QDateTime::currentDateTime());

// Series id to the ISO 8601 text of that series' most recent play.
using SeriesLastPlayed = QMap<QString, QString>;

// The last play of each series among the 100 most recently played episodes;
// absent on any failure. The items interface must outlive the task.
QCoro::Task<std::optional<SeriesLastPlayed>> fetchSeriesLastPlayed(ItemsApi &items);
QCoro::Task<std::optional<SeriesLastPlayed>> fetchSeriesLastPlayed(MediaServerClient &client);

// Gives every next-up item a "UserData"."LastPlayedDate": the later of its
// series' last play and its own "DateCreated", written in UTC. Series missing
// from the history are asked for by id. Any failure returns the items unchanged.
QCoro::Task<AggregatedItemList> enrichNextUpItemsWithSeriesLastPlayed(AggregatedItemList items, ItemsApi &api,
                                                                       QCoro::Task<std::optional<SeriesLastPlayed>> history);
QCoro::Task<AggregatedItemList> enrichNextUpItemsWithSeriesLastPlayed(AggregatedItemList items, MediaServerClient &client,
                                                                       QCoro::Task<std::optional<SeriesLastPlayed>> history);

// The pieces of the enrichment, for callers that hold their own answers.
QStringList nextUpSeriesIds(const AggregatedItemList &items);
// Adds the series' own play dates from a by-id answer ("Items").
void addSeriesPlayDates(SeriesLastPlayed &history, const Json &answer);
AggregatedItemList withSeriesLastPlayedDates(const AggregatedItemList &items, const SeriesLastPlayed &history);

} // namespace tarvo
