/*
 * Flattens the page's view model and the choices the layout has already made into one facts
 * record, so that card building reads plain fields instead of the view model. The record describes
 * the moment of the call, so it has to be taken again after a list loads or a preference changes.
 * A second function reads such a record and decides whether the whole series still has to be
 * loaded for an episode's page.
 */
#include "ui/screens/detail/spotlight/spotlight_facts.h"

#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_item_glue.h"
#include "preference/user_preferences.h"
#include "ui/screens/detail/classic_detail_page.h"

namespace tarvo {

SpotlightFacts spotlightFactsOf(ItemDetailViewModel &viewModel, SpotlightPageChoices choices)
{
    SpotlightFacts facts;
    facts.item = viewModel.item();
    // Without a client the picture service is not touched and the pointer keeps its default. When
    // set it is only borrowed, so the facts must not be used after that service has gone.
    if (viewModel.client())
        facts.images = &viewModel.imageApi();
    facts.imageRoot = std::move(choices.imageRoot);
    const UserPreferences *prefs = viewModel.preferences().get();
    if (prefs)
        facts.visibility = DetailSectionVisibility::of(*prefs);
    facts.seerrOnly = viewModel.isSeerrOnly();
    facts.seerrAvailable = viewModel.seerr().available();
    facts.showMissingCollectionItems = viewModel.collections().showMissingCollectionItems();
    facts.canManagePlaylist = viewModel.canManagePlaylistTracks();
    facts.similarSource = viewModel.sections().similarSource();

    facts.similar = viewModel.sections().similarItems();
    facts.seasons = viewModel.series().seasons();
    facts.seasonEpisodes = viewModel.series().episodes();
    facts.seriesEpisodes = viewModel.series().allSeriesEpisodes();
    facts.seriesEpisodesLoaded = viewModel.series().allSeriesEpisodesLoaded();
    facts.nextUp = viewModel.sections().nextUp();
    facts.extras = viewModel.sections().features();
    facts.parentCollections = viewModel.collections().parentCollections();
    facts.tracks = viewModel.sections().tracks();
    facts.albums = viewModel.sections().albums();
    facts.filmography = viewModel.sections().filmography();
    facts.collectionItems = viewModel.collections().collectionItems();
    facts.missingCollectionItems = viewModel.collections().missingCollectionItems();
    facts.playlistOrderItems = viewModel.collections().playlistItems();
    // The people lists are read only once there is an item; until then they keep their defaults.
    if (facts.item) {
        facts.actors = spotlightPersonRows(viewModel.actors());
        facts.directors = viewModel.directors();
        facts.writers = viewModel.writers();
    }
    facts.studioCompanies = studioCompaniesOf(viewModel.productionCompanies());
    if (facts.item && facts.item->rawType() == "Person") {
        facts.seerrAppearances = shownSeerrCredits(viewModel.seerr().cast(), false, prefs);
        facts.seerrCrew = shownSeerrCredits(viewModel.seerr().crew(), true, prefs);
    }
    facts.seerr = viewModel.seerr().state();
    facts.seerrSeasonStatus = seerrItemSeasonStatus(viewModel);

    facts.fallbackImageUrl = std::move(choices.fallbackImageUrl);
    facts.personBackdropKey = std::move(choices.personBackdropKey);
    facts.cardBackdrops = std::move(choices.cardBackdrops);
    facts.backdropSeed = choices.backdropSeed;
    return facts;
}

// Once the series list has loaded this turns false, which ends the asking. An episode whose series
// id is absent or empty has nothing to load, so it gives false too.
bool spotlightWantsSeriesEpisodes(const SpotlightFacts &facts)
{
    if (!facts.item || facts.seriesEpisodesLoaded || facts.seerrOnly || facts.item->rawType() != "Episode")
        return false;
    if (!facts.visibility.shows(pref::DetailSection::moreEpisodes))
        return false;
    const std::optional<QString> series = facts.item->seriesId();
    return series && !series->isEmpty();
}

} // namespace tarvo
