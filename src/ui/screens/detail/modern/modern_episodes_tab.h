#pragma once

// The episodes tab of the modern layout. A series shows its episodes one
// season at a time: the seasons in ascending order with their watched
// counts, the season chosen (the next-up episode's at first), whether its
// list is open, the episodes of that season that pass the filter, and the
// episode to watch next (the target the jump button scrolls to). A season
// or an episode page lists its season's episodes as they come, marking the
// next one to watch. Pure: the episodes and the next-up episode come in,
// the tab's choices live in ModernEpisodesState for the life of the page.

#include "data/models/aggregated_item.h"
#include "ui/components/media/episode_controls.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tarvo {

class AppLocalizations;

// What the user chose in the series episodes tab; kept across rebuilds.
struct ModernEpisodesState {
    std::optional<int> selectedSeason;
    QSet<int> expandedSeasons;
    bool seasonsInitialised = false;
    EpisodeFilter filter = EpisodeFilter::all;
};

struct ModernEpisodeSeason {
    int number = 0;
    int played = 0;
    int total = 0;
    bool operator==(const ModernEpisodeSeason &) const = default;
};

struct ModernSeriesEpisodes {
    QList<ModernEpisodeSeason> seasons; // ascending
    std::optional<int> selectedSeason;
    bool expanded = false;             // the selected season's list is open
    QList<AggregatedItem> shown;       // its episodes passing the filter (empty when closed)
    std::optional<AggregatedItem> target; // the episode to watch next
};

// An episode's season and episode numbers (0 when absent).
int episodeSeasonNumber(const AggregatedItem &episode);

// Sorts and groups the series' episodes and applies the first-display and
// season-choice rules to `state` (which it updates).
ModernSeriesEpisodes modernSeriesEpisodes(const QList<AggregatedItem> &episodes,
                                          const std::optional<AggregatedItem> &nextUp, ModernEpisodesState &state);

// The user's choices: a season (opens it alone, the filter stays), a filter
// (the selected season opens), the jump to the target (its season alone,
// the filter back to all).
void chooseEpisodeSeason(ModernEpisodesState &state, int season);
void chooseEpisodeFilter(ModernEpisodesState &state, EpisodeFilter filter);
void jumpToEpisodeTarget(ModernEpisodesState &state, const AggregatedItem &target);
void toggleEpisodeSeason(ModernEpisodesState &state, int season);

// "Season 2 - 3/10 watched" and the heading's "3/10 watched".
QString episodeSeasonChoice(const ModernEpisodeSeason &season, const AppLocalizations &l10n);
QString episodeSeasonWatched(const ModernEpisodeSeason &season);

// The episode list of a season or episode page: the next-up episode's id,
// else the first unplayed episode's, else none.
std::optional<QString> episodeListTarget(const QList<AggregatedItem> &episodes,
                                         const std::optional<AggregatedItem> &nextUp);

} // namespace tarvo
