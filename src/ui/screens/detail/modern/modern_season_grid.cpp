/*
 * Sizes the season grid and builds one card per season, in the order given. modernSeasonCards
 * first reduces the episodes to the few fields it compares, then tallies them by season id, finds
 * the viewer's current season, and finally walks the seasons, matching each against the reduced
 * episodes to settle its badge.
 */
#include "ui/screens/detail/modern/modern_season_grid.h"

#include "l10n/app_localizations.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvo {

ModernSeasonGrid modernSeasonGrid(double width, bool landscape)
{
    ModernSeasonGrid grid;
    const double available = std::max(0.0, width);
    // Portrait at 360 px: 2.77 floors to 2 and is raised to 3 columns; the cards are (360 - 24) /
    // 3 = 112 px wide and 168 high.
    grid.columns = std::clamp(int(std::floor(available / (landscape ? 160 : 130))), 3, landscape ? 8 : 6);
    grid.cardWidth = std::max(0, int(std::floor((available - (grid.columns - 1) * 12) / grid.columns)));
    grid.cardHeight = 1.5 * grid.cardWidth;
    return grid;
}

QList<ModernSeasonCard> modernSeasonCards(const ModernSeasonInputs &in, const AppLocalizations &l10n)
{
    // Each episode's season fields, read from its record once: the seasons
    // below compare against them (a series' 200 episodes against 10 seasons
    // were 6000 reads of the records' maps, ~0.5 ms on every page rebuild).
    struct EpisodeSeason {
        std::optional<QString> seasonId;
        std::optional<std::int64_t> number;
        bool played = false;
    };
    std::vector<EpisodeSeason> episodeSeasons;
    episodeSeasons.reserve(size_t(in.seriesEpisodes.size()));
    for (const AggregatedItem &episode : in.seriesEpisodes)
        episodeSeasons.push_back({episode.seasonId(), episode.parentIndexNumber(), episode.isPlayed()});
    QHash<QString, int> counts;
    for (const EpisodeSeason &episode : episodeSeasons) {
        // This tally goes by id alone; a season whose id no episode carries takes its subtitle
        // from childCount instead.
        if (episode.seasonId && !episode.seasonId->isEmpty())
            ++counts[*episode.seasonId];
    }
    // The season the viewer is in: the next-up episode's, else the first unplayed one's.
    std::optional<QString> current = in.nextUp ? in.nextUp->seasonId() : std::nullopt;
    // A next-up episode without a season id leaves no season current, since the search for an
    // unplayed one runs only when there is no next-up episode.
    if (!in.nextUp) {
        const auto unplayed = std::find_if(in.seriesEpisodes.cbegin(), in.seriesEpisodes.cend(),
                                           [](const AggregatedItem &e) { return !e.isPlayed(); });
        if (unplayed != in.seriesEpisodes.cend())
            current = unplayed->seasonId();
    }
    QList<ModernSeasonCard> cards;
    for (const AggregatedItem &season : in.seasons) {
        const std::optional<std::int64_t> number = season.indexNumber();
        const QString seasonId = season.id();
        int matching = 0;
        int unplayed = 0;
        for (const EpisodeSeason &episode : episodeSeasons) {
            // Either match is enough, so episodes lacking a season id still count by number. The
            // test on number keeps a season without one from matching episodes without one.
            if (episode.seasonId == seasonId || (number && episode.number == number)) {
                ++matching;
                unplayed += episode.played ? 0 : 1;
            }
        }
        const bool watched = season.isPlayed() || (matching > 0 && unplayed == 0);
        // With 8 matching episodes and 3 unplayed the count is 3; the season's own unplayed count
        // serves only when no episode matched, and a watched season has 0.
        const int count = watched ? 0 : matching > 0 ? unplayed : int(season.unplayedItemCount().value_or(0));
        bool show = watched || count > 0;
        switch (in.badges) {
        case pref::WatchedIndicatorBehavior::always:
            break;
        case pref::WatchedIndicatorBehavior::hideUnwatched:
            show = watched;
            break;
        case pref::WatchedIndicatorBehavior::episodesOnly:
        case pref::WatchedIndicatorBehavior::never:
            show = false;
            break;
        }
        ModernSeasonCard card;
        card.id = season.id();
        card.serverId = season.serverId();
        card.title = season.name();
        card.subtitle = l10n.episodeCount(counts.contains(season.id()) ? counts.value(season.id())
                                                                        : int(season.childCount().value_or(0)));
        const QString own = in.imageOf ? in.imageOf(season) : QString();
        card.imageUrl = own.isEmpty() ? in.seriesImage : own;
        card.showTitle = own.isEmpty();
        card.current = current && *current == season.id();
        card.watched = show && watched;
        // Under hideUnwatched a season with 3 unplayed episodes has show false, so it gets -1 here
        // and not 3.
        card.unwatchedCount = show && !watched ? count : -1;
        if (number) {
            const auto status = in.requestStatus.find(*number);
            if (status != in.requestStatus.end())
                card.requestStatus = int(status->second);
        }
        cards.append(card);
    }
    return cards;
}

} // namespace tarvo
