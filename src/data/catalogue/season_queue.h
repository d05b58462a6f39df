/*
 * Declares the questions asked of a list of episodes when choosing what plays next: whether one
 * may follow, how a season is ordered, and which season a queue belongs to. The functions are free
 * and take all their input as arguments.
 */
#pragma once

#include "data/models/aggregated_item.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

// Equality covers both fields, so the same season number under two different ids is two seasons.
struct QueueSeason {
    QString seasonId;
    std::int64_t seasonNumber = 0;
    bool operator==(const QueueSeason &) const = default;
};

// Whether an episode may be offered or queued as the next one.
bool isEligibleNextEpisodeCandidateRaw(const Json &raw, const QDateTime &now = QDateTime::currentDateTime());
// The default time is read anew on each call; pass one value when several episodes must be judged
// at the same moment.
bool isEligibleNextEpisodeCandidate(const AggregatedItem &item, const QDateTime &now = QDateTime::currentDateTime());
bool isSpecialEpisode(const AggregatedItem &item);
AggregatedItemList orderSeasonEpisodes(const AggregatedItemList &episodes);
bool isSeasonFinale(const AggregatedItem &current, const AggregatedItemList &seasonEpisodes);
bool isSeasonScopedEpisodeQueue(const AggregatedItemList &queue, const QString &seasonId, std::int64_t seasonNumber,
                                const QString &seriesId);
std::optional<QueueSeason> resolveQueueSeason(const AggregatedItemList &queue);
std::optional<QString> seasonContextParam(const std::optional<QString> &context, const std::optional<QString> &ownSeasonId);
std::optional<AggregatedItem> savedSeriesEpisode(const AggregatedItemList &episodes);

} // namespace tarvo
