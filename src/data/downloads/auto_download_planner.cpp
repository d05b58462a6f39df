/*
 * Plans in two independent passes over the episodes: one picks watched downloads to delete, the
 * other counts what is held and collects candidates. The candidates are then sorted, cut to the
 * number still wanted and fitted into the headroom.
 */
#include "data/downloads/auto_download_planner.h"

#include "data/catalogue/season_queue.h"
#include "data/repositories/aggregated_sort.h"

#include <algorithm>

namespace tarvo {

namespace {

bool airedBefore(const AggregatedItem &a, const AggregatedItem &b)
{
    if (const int season = compareNullable(a.parentIndexNumber(), b.parentIndexNumber()))
        return season < 0;
    if (const int episode = compareNullable(a.indexNumber(), b.indexNumber()))
        return episode < 0;
    // The id breaks ties, so equal numbers still give a fixed order.
    return a.id() < b.id();
}

bool deletable(const AggregatedItem &episode, const AutoDownloadPlanInput &in)
{
    // Needs deleteAfter to be set; the caller checks that.
    if (!episode.isPlayed() || (in.playingId && *in.playingId == episode.id()))
        return false;
    // Manual downloads are never deleted.
    if (!in.autoIds.contains(episode.id()) || !in.downloadedIds.contains(episode.id()))
        return false;
    if (in.deleteAfter->count() == 0)
        return true;
    const std::optional<QDateTime> played = episode.lastPlayedDate();
    // Without a usable play date the age is unknown, so the episode is kept.
    if (!played || !played->isValid() || *played > in.now)
        return false;
    // With 24 hours, an episode played 86,399 seconds ago stays and one at 86,400 goes.
    return played->secsTo(in.now) >= in.deleteAfter->count();
}

} // namespace

AutoDownloadPlan planAutoDownload(const AutoDownloadPlanInput &in)
{
    AutoDownloadPlan plan;
    if (in.deleteAfter) {
        for (const AggregatedItem &episode : in.episodes) {
            if (deletable(episode, in))
                plan.toDelete.append(episode);
        }
    }

    int held = 0;
    QList<AggregatedItem> candidates;
    for (const AggregatedItem &episode : in.episodes) {
        if (episode.isPlayed())
            continue;
        if (in.downloadedIds.contains(episode.id()) || in.inFlightIds.contains(episode.id())) {
            ++held;
            continue;
        }
        if (isSpecialEpisode(episode) || !isEligibleNextEpisodeCandidate(episode, in.now))
            continue;
        const std::optional<QDateTime> date = episode.dateCreated() ? episode.dateCreated() : episode.premiereDate();
        if (!date || !date->isValid())
            continue;
        if (*date >= in.notBefore)
            candidates.append(episode);
    }
    std::stable_sort(candidates.begin(), candidates.end(), airedBefore);
    // With keep 3 and one held, two candidates remain; with four held the difference is -1, which
    // becomes 0.
    if (in.keep)
        candidates = candidates.mid(0, std::max<qsizetype>(0, std::min<qsizetype>(*in.keep - held, candidates.size())));

    std::optional<std::int64_t> headroom = in.storageHeadroomBytes;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const std::int64_t size = in.sizeOf ? in.sizeOf(candidates.at(i)) : 0;
        if (headroom && *headroom < size) {
            // Stopping here keeps the aired order: with 10 bytes left and sizes 4, 7 and 2, the 4
            // is queued and both others are blocked, although the 2 would fit.
            plan.blocked = candidates.mid(i);
            break;
        }
        if (headroom)
            *headroom -= size;
        plan.toQueue.append(candidates.at(i));
    }
    return plan;
}

} // namespace tarvo
