/*
 * Keeps the tab's choices in m_state and the texts and target derived from them beside it. A
 * choice changes only m_state and emits rebuildRequested; the derived fields are refilled when
 * clear() and then show() run. clear() must come first, because show() writes the heading and
 * watched count only for a season it finds.
 */
#include "ui/screens/detail/modern/modern_episodes_chooser.h"

#include "l10n/app_localizations.h"

namespace tarvo {

ModernEpisodesChooser::ModernEpisodesChooser(QObject *parent)
    : QObject(parent)
{
    using M = RecordListModel<ModernSeasonOption>;
    m_seasonOptions = std::make_unique<M>(
        QList<M::Role>{M::field("season", &ModernSeasonOption::season), M::field("text", &ModernSeasonOption::text)});
    m_notifier.start();
}

ModernEpisodesChooser::~ModernEpisodesChooser() = default;

QObject *ModernEpisodesChooser::seasonOptionsObject() const { return m_seasonOptions.get(); }

void ModernEpisodesChooser::clear(const QString &itemId)
{
    // The derived fields go on each call, the choices only when the item differs. The option rows
    // stay until show() or setSeasonOptions() replaces them.
    m_seasonHeading.clear();
    m_seasonWatched.clear();
    m_seasonExpanded = false;
    m_target.reset();
    m_targetIndex = -1;
    if (m_itemId != itemId) {
        m_itemId = itemId;
        m_state = {};
    }
}

ModernSeriesEpisodes ModernEpisodesChooser::show(const QList<AggregatedItem> &episodes,
                                                 const std::optional<AggregatedItem> &nextUp,
                                                 const AppLocalizations &l10n)
{
    ModernSeriesEpisodes view = modernSeriesEpisodes(episodes, nextUp, m_state);
    QList<ModernSeasonOption> options;
    for (const ModernEpisodeSeason &season : view.seasons) {
        options.append({season.number, episodeSeasonChoice(season, l10n)});
        // With no episodes there are no seasons, so heading and count keep what clear() left.
        if (season.number == view.selectedSeason) {
            m_seasonHeading = l10n.seasonNumber(season.number);
            m_seasonWatched = episodeSeasonWatched(season);
        }
    }
    m_seasonExpanded = view.expanded;
    m_target = view.target;
    m_seasonOptions->setRows(options);
    return view;
}

void ModernEpisodesChooser::setSeasonOptions(const QList<ModernSeasonOption> &options)
{
    m_seasonOptions->setRows(options);
}

void ModernEpisodesChooser::chooseSeason(int season)
{
    chooseEpisodeSeason(m_state, season);
    emit rebuildRequested();
}

void ModernEpisodesChooser::chooseFilter(int filter)
{
    // Keeps the cast below inside the enum; a number outside it changes nothing and asks for no
    // rebuild.
    if (filter < int(EpisodeFilter::all) || filter > int(EpisodeFilter::inProgress))
        return;
    chooseEpisodeFilter(m_state, EpisodeFilter(filter));
    emit rebuildRequested();
}

void ModernEpisodesChooser::toggleSeason()
{
    if (!m_state.selectedSeason)
        return;
    toggleEpisodeSeason(m_state, *m_state.selectedSeason);
    emit rebuildRequested();
}

void ModernEpisodesChooser::jumpToNextUp()
{
    if (!m_target)
        return;
    // Read before the emit, since a rebuild may reset m_target through clear().
    jumpToEpisodeTarget(m_state, *m_target);
    emit rebuildRequested();
    // Tested after the emit, so that a rebuild run directly by the signal has already set the new
    // index.
    if (m_targetIndex >= 0)
        emit targetRequested(m_targetIndex);
}

} // namespace tarvo
