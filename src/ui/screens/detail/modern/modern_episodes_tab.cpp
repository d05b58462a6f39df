/*
 * Turns a flat episode list and the stored choices into what a series' tab shows.
 * modernSeriesEpisodes sorts, counts seasons, repairs the choices in `state`, then picks the
 * target and the visible episodes; the small functions after it only edit that state, and their
 * effect appears at its next call.
 */
#include "ui/screens/detail/modern/modern_episodes_tab.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace tarvo {

namespace {

int episodeNumberOf(const AggregatedItem &episode)
{
    return int(episode.indexNumber().value_or(0));
}

bool passes(EpisodeFilter filter, const AggregatedItem &episode)
{
    const std::optional<Micros> position = episode.playbackPosition();
    return matchesEpisodeFilter(filter, episode.isPlayed(), position ? position->count() : 0);
}

} // namespace

int episodeSeasonNumber(const AggregatedItem &episode)
{
    return int(episode.parentIndexNumber().value_or(0));
}

ModernSeriesEpisodes modernSeriesEpisodes(const QList<AggregatedItem> &episodes,
                                          const std::optional<AggregatedItem> &nextUp, ModernEpisodesState &state)
{
    ModernSeriesEpisodes out;
    QList<AggregatedItem> sorted = episodes;
    // Stable, so episodes with equal season and episode numbers keep their incoming order. An
    // episode without a season number counts as season 0 and sorts first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const AggregatedItem &a, const AggregatedItem &b) {
        const int sa = episodeSeasonNumber(a);
        const int sb = episodeSeasonNumber(b);
        return sa != sb ? sa < sb : episodeNumberOf(a) < episodeNumberOf(b);
    });
    for (const AggregatedItem &episode : std::as_const(sorted)) {
        const int number = episodeSeasonNumber(episode);
        // Comparing with the last group is enough only because the list is sorted. Seasons 2, 1, 2
        // arrive here as 1, 2, 2 and give two groups with totals 1 and 2.
        if (out.seasons.isEmpty() || out.seasons.last().number != number)
            out.seasons.append({number, 0, 0});
        ++out.seasons.last().total;
        out.seasons.last().played += episode.isPlayed() ? 1 : 0;
    }
    // Returns before `state` is touched, so an empty list neither uses up the first display nor
    // loses a chosen season.
    if (out.seasons.isEmpty())
        return out;
    const auto hasSeason = [&](int number) {
        return std::any_of(out.seasons.cbegin(), out.seasons.cend(),
                           [number](const ModernEpisodeSeason &s) { return s.number == number; });
    };
    const std::optional<int> nextUpSeason = nextUp ? std::optional(episodeSeasonNumber(*nextUp)) : std::nullopt;
    // A next-up episode of season 3 in a list holding seasons 1 and 2 falls back to season 1.
    const int preferred = nextUpSeason && hasSeason(*nextUpSeason) ? *nextUpSeason : out.seasons.first().number;
    if (!state.seasonsInitialised) {
        state.seasonsInitialised = true;
        state.expandedSeasons.insert(preferred);
    }
    // Also catches a chosen season that is no longer in the list. A season that is still there is
    // left alone, so one the user closed stays closed over rebuilds.
    if (!state.selectedSeason || !hasSeason(*state.selectedSeason)) {
        state.selectedSeason = preferred;
        state.expandedSeasons.insert(preferred);
    }
    out.selectedSeason = state.selectedSeason;

    if (nextUp) {
        const auto found = std::find_if(sorted.cbegin(), sorted.cend(),
                                        [&](const AggregatedItem &e) { return e.id() == nextUp->id(); });
        // The target is the list's own copy. A next-up episode missing from the list leaves it
        // empty, and the first unplayed episode in sorted order is taken below; when all are
        // played there is no target.
        if (found != sorted.cend())
            out.target = *found;
    }
    if (!out.target) {
        const auto unplayed = std::find_if(sorted.cbegin(), sorted.cend(), [](const AggregatedItem &e) { return !e.isPlayed(); });
        if (unplayed != sorted.cend())
            out.target = *unplayed;
    }

    // The selection holds a value here, as the step above fills it when empty.
    out.expanded = state.expandedSeasons.contains(*state.selectedSeason);
    if (out.expanded) {
        for (const AggregatedItem &episode : std::as_const(sorted)) {
            if (episodeSeasonNumber(episode) == *state.selectedSeason && passes(state.filter, episode))
                out.shown.append(episode);
        }
    }
    return out;
}

void chooseEpisodeSeason(ModernEpisodesState &state, int season)
{
    state.selectedSeason = season;
    state.expandedSeasons = {season};
}

void chooseEpisodeFilter(ModernEpisodesState &state, EpisodeFilter filter)
{
    state.filter = filter;
    // Adds to the open seasons without closing others, unlike choosing a season, which replaces
    // the set.
    if (state.selectedSeason)
        state.expandedSeasons.insert(*state.selectedSeason);
}

void jumpToEpisodeTarget(ModernEpisodesState &state, const AggregatedItem &target)
{
    const int season = episodeSeasonNumber(target);
    state.selectedSeason = season;
    state.filter = EpisodeFilter::all;
    state.expandedSeasons = {season};
}

void toggleEpisodeSeason(ModernEpisodesState &state, int season)
{
    // remove() returns false when the season was not in the set, which means it was closed and
    // must now open.
    if (!state.expandedSeasons.remove(season))
        state.expandedSeasons.insert(season);
}

QString episodeSeasonWatched(const ModernEpisodeSeason &season)
{
    return QStringLiteral("%1/%2 watched").arg(season.played).arg(season.total);
}

QString episodeSeasonChoice(const ModernEpisodeSeason &season, const AppLocalizations &l10n)
{
    return l10n.seasonNumber(season.number) + QStringLiteral(" - ") + episodeSeasonWatched(season);
}

std::optional<QString> episodeListTarget(const QList<AggregatedItem> &episodes,
                                         const std::optional<AggregatedItem> &nextUp)
{
    // Taken without looking for it in `episodes`; the fallback below follows the list's given
    // order, as nothing is sorted here.
    if (nextUp)
        return nextUp->id();
    for (const AggregatedItem &episode : episodes) {
        if (!episode.isPlayed())
            return episode.id();
    }
    return std::nullopt;
}

} // namespace tarvo
