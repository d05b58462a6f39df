/*
 * Collects the related titles for a detail page and tells which of them are still to come.
 * detailDiscoverySources() reads the page's view model as it is now, without starting a load, and
 * copies the server's similar titles and those of the request service into one result. The latter
 * pass through seerrDiscoveryItem(), which builds raw data under the server's key names, so both
 * kinds reach the page as AggregatedItem.
 */
#include "data/viewmodels/detail_discovery.h"

#include "data/requests/seerr_title_records.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_item_glue.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"

namespace tarvo {

namespace {

bool supported(const AggregatedItem &item)
{
    const std::optional<QString> type = item.type();
    return type && (*type == u"Movie" || *type == u"Series");
}

// Text made of blanks alone counts as missing, so a blank provider id does not make the page wait
// for the service.
bool hasText(const std::optional<QString> &text) { return text && !text->trimmed().isEmpty(); }

QList<AggregatedItem> itemsOf(const std::vector<SeerrDiscoverItem> &titles)
{
    QList<AggregatedItem> out;
    out.reserve(qsizetype(titles.size()));
    for (const SeerrDiscoverItem &title : titles)
        out.append(seerrDiscoveryItem(title));
    return out;
}

} // namespace

AggregatedItem seerrDiscoveryItem(const SeerrDiscoverItem &title)
{
    const QString mediaType = title.mediaType.value_or(QStringLiteral("movie"));
    // Films carry a release date and series a first air date; the second is used only when the
    // first is absent.
    const QString date = title.releaseDate ? *title.releaseDate : title.firstAirDate.value_or(QString());
    std::optional<int> year;
    // Four characters are the least that can hold a year: "1999-03-31" gives 1999, while "199" or
    // text that is no number gives none.
    if (date.size() > 3) {
        bool ok = false;
        const int parsed = date.left(4).toInt(&ok);
        if (ok)
            year = parsed;
    }
    const auto text = [](const std::optional<QString> &value) {
        return value ? Json(value->toStdString()) : Json(nullptr);
    };
    Json raw = Json::object();
    raw["Name"] = (title.title ? *title.title : title.name.value_or(QString())).toStdString();
    raw["Overview"] = text(title.overview);
    raw["Type"] = mediaType == u"tv" ? "Series" : "Movie";
    raw["ProviderIds"] = {{"Tmdb", std::to_string(title.id)}};
    raw["PosterPath"] = text(title.posterPath);
    raw["BackdropPath"] = text(title.backdropPath);
    // Without a usable year or date these two keys are left out altogether, whereas the text
    // fields, the rating and the status are present as null.
    if (year)
        raw["ProductionYear"] = *year;
    if (!date.isEmpty())
        raw["PremiereDate"] = date.toStdString();
    raw["CommunityRating"] = title.voteAverage ? Json(*title.voteAverage) : Json(nullptr);
    raw["SeerrMediaType"] = mediaType.toStdString();
    raw["SeerrStatus"] = title.mediaInfo && title.mediaInfo->status ? Json(*title.mediaInfo->status) : Json(nullptr);
    // Fixed values take the place of the user's state and the media: unplayed, no favourite,
    // nothing to play and nothing to delete.
    raw["UserData"] = {{"Played", false}, {"IsFavorite", false}};
    raw["MediaSources"] = Json::array();
    raw["MediaStreams"] = Json::array();
    raw["CanDelete"] = false;
    return AggregatedItem(QString::number(title.id), QStringLiteral("seerr"), std::move(raw));
}

DetailDiscoverySources detailDiscoverySources(const ItemDetailViewModel &viewModel)
{
    DetailDiscoverySources out;
    const std::optional<AggregatedItem> &item = viewModel.item();
    // The defaults already describe a page that waits for nothing: seerrExpected is false and
    // seerrResolved is true.
    if (!item || !supported(*item))
        return out;
    out.similar = viewModel.sections().similarItems();
    // The server holds no title only the request service knows, nor its
    // similar ones: nothing is loaded for such a page, so nothing waits.
    out.similarLoaded = viewModel.sections().similarLoaded() || viewModel.isSeerrOnly();
    // Either id is enough, provided that the service is available. When this is false,
    // seerrResolved keeps its default of true.
    out.seerrExpected = viewModel.seerr().available() && (hasText(item->tmdbId()) || hasText(item->imdbId()));
    if (out.seerrExpected) {
        // Settled without a title model (no service could be reached): nothing
        // more comes, so nothing waits.
        const SeerrMediaDetailViewModel *model = viewModel.seerr().titleModel();
        // This has to be asked before the model is judged: a missing model means "nothing will
        // come" only once the overlay has settled, and until then it may still appear.
        if (!viewModel.seerr().overlaySettled())
            out.seerrResolved = false;
        else
            out.seerrResolved = !model || model->state().error || !model->relatedPending();
    }
    // Content is copied whenever there is a state, whatever the flags above say, so titles can be
    // present while seerrResolved is still false.
    if (const SeerrMediaDetailState *state = seerrItemTabState(viewModel)) {
        out.hasSeerrState = true;
        out.seerrSimilar = itemsOf(state->similar);
        out.seerrRecommendations = itemsOf(state->recommendations);
    }
    return out;
}

} // namespace tarvo
