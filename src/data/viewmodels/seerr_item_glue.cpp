/*
 * Picks the part of the request service's state that an item's detail layout may show, or null
 * when there is nothing for it. Two private lookups hold the shared tests, a known title and the
 * user's switch, and the public functions add their own condition. The pointers lead into the
 * title model's state and are no copies.
 */
#include "data/viewmodels/seerr_item_glue.h"

#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "data/viewmodels/seerr_request_status.h"
#include "preference/user_preferences.h"

namespace tarvo {

namespace {

const SeerrMediaDetailState *seerrNamedTitle(const ItemDetailViewModel &viewModel)
{
    const SeerrMediaDetailViewModel *model = viewModel.seerr().titleModel();
    // An id of 0 means that neither a movie nor a series is held, as after a failed load.
    if (!model || model->state().titleId() == 0)
        return nullptr;
    return &model->state();
}

const SeerrMediaDetailState *seerrShownTitle(const ItemDetailViewModel &viewModel)
{
    if (!viewModel.seerr().showsRequestStatus())
        return nullptr;
    return seerrNamedTitle(viewModel);
}

} // namespace

const SeerrMediaDetailState *seerrItemStatus(const ItemDetailViewModel &viewModel)
{
    const SeerrMediaDetailState *state = seerrShownTitle(viewModel);
    if (!state || !(seerrStatusIsNoteworthy(state->hd()) || seerrStatusIsNoteworthy(state->uhd())))
        return nullptr;
    return state;
}

const SeerrMediaDetailState *seerrItemTabState(const ItemDetailViewModel &viewModel)
{
    const SeerrMediaDetailState *state = seerrNamedTitle(viewModel);
    if (!state)
        return nullptr;
    // One filled list is enough; the networks can only come from a series.
    const bool content = !state->genres().empty() || !state->keywords().empty() || !state->networks().empty() ||
                         !state->similar.empty() || !state->recommendations.empty();
    return content ? state : nullptr;
}

std::map<qint64, qint64> seerrItemSeasonStatus(const ItemDetailViewModel &viewModel)
{
    // Without a preferences object the badges count as wanted; only a setting that is present and
    // off empties the map.
    if (const UserPreferences *prefs = viewModel.preferences().get();
        prefs && !prefs->get(UserPreferences::showSeerrAvailabilityBadges))
        return {};
    const SeerrMediaDetailState *state = seerrShownTitle(viewModel);
    return state ? state->hd().seasonStatus() : std::map<qint64, qint64>();
}

const SeerrMediaDetailState *seerrItemDownloads(const ItemDetailViewModel &viewModel)
{
    const SeerrMediaDetailState *state = seerrShownTitle(viewModel);
    if (!state || !(state->hdDownload() || state->download4k()))
        return nullptr;
    return state;
}

} // namespace tarvo
