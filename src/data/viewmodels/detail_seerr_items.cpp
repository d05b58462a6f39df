/*
 * Rebuilds a request-service title as JSON under the keys a library item uses. sharedOf() gathers
 * the fields that movie and series details have in common, and seerrRawData() writes them into the
 * map, then adds what only one kind has. Movie details win in both when the state holds the two
 * kinds. seerrSeasons() and seerrLibraryItemId() read the same state on their own and return an
 * empty result when it has nothing for them.
 */
#include "data/viewmodels/detail_seerr_items.h"

#include "data/viewmodels/item_detail_view_model.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

Json seerrTextOrNull(const std::optional<QString> &text) { return text ? Json(text->toStdString()) : Json(); }

template <class T>
Json seerrNumberOrNull(const std::optional<T> &value)
{
    return value ? Json(*value) : Json();
}

// The fields both kinds of details share, from whichever the state holds.
struct SharedDetails {
    std::optional<QString> overview;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<QString> date;
    std::optional<double> voteAverage;
    // Borrowed from the state, like the two pointers below, so this struct must not outlive it.
    // They stay null when the state holds neither kind of details.
    const std::vector<SeerrGenre> *genres = nullptr;
    std::optional<QString> tagline;
    const std::optional<SeerrCredits> *credits = nullptr;
    const std::optional<SeerrExternalIds> *externalIds = nullptr;
};

SharedDetails sharedOf(const SeerrTitleState &state)
{
    SharedDetails d;
    if (state.movie) {
        const SeerrMovieDetails &m = *state.movie;
        // The values follow the declaration order of SharedDetails. Several neighbours have the
        // same type, so a swapped pair would still compile and end up under the wrong key.
        d = {m.overview, m.posterPath, m.backdropPath, m.releaseDate, m.voteAverage, &m.genres, m.tagline, &m.credits, &m.externalIds};
    } else if (state.tv) {
        const SeerrTvDetails &t = *state.tv;
        d = {t.overview, t.posterPath, t.backdropPath, t.firstAirDate, t.voteAverage, &t.genres, t.tagline, &t.credits, &t.externalIds};
    }
    return d;
}

} // namespace

Json seerrRawData(const SeerrTitleState &state)
{
    // False also when no details are loaded at all, so such a state is written as a "Movie" with
    // null or empty fields.
    const bool series = state.tv && !state.movie;
    const SharedDetails d = sharedOf(state);
    Json raw = Json::object();
    raw["Name"] = state.displayTitle().toStdString();
    raw["Overview"] = seerrTextOrNull(d.overview);
    raw["Type"] = series ? "Series" : "Movie";
    Json providers{{"Tmdb", QString::number(state.titleId()).toStdString()}};
    // Three levels can be absent: the pointer (no details), the optional it points to (no external
    // ids) and the id itself.
    if (d.externalIds && *d.externalIds && (*d.externalIds)->imdbId)
        providers["Imdb"] = (*d.externalIds)->imdbId->toStdString();
    raw["ProviderIds"] = std::move(providers);
    raw["PosterPath"] = seerrTextOrNull(d.posterPath);
    raw["BackdropPath"] = seerrTextOrNull(d.backdropPath);
    // A date of "2021-05-04" gives 2021. A text that is too short or does not start with a number
    // leaves the key out, while "PremiereDate" below still carries the text as it came.
    if (d.date && d.date->size() >= 4) {
        bool ok = false;
        const int year = d.date->left(4).toInt(&ok);
        if (ok)
            raw["ProductionYear"] = year;
    }
    raw["PremiereDate"] = seerrTextOrNull(d.date);
    raw["CommunityRating"] = seerrNumberOrNull(d.voteAverage);
    Json genres = Json::array();
    if (d.genres)
        for (const SeerrGenre &genre : *d.genres)
            genres.push_back(genre.name.toStdString());
    raw["Genres"] = std::move(genres);
    Json studios = Json::array();
    // The networks of a series take the place of studios; a movie keeps an empty list.
    if (series)
        for (const SeerrNetwork &network : state.tv->networks)
            studios.push_back({{"Name", network.name.toStdString()}});
    raw["Studios"] = std::move(studios);
    // An empty tagline gives an empty array, not an array holding an empty text.
    raw["Taglines"] = d.tagline && !d.tagline->isEmpty() ? Json::array({d.tagline->toStdString()}) : Json::array();
    Json people = Json::array();
    if (d.credits && *d.credits) {
        for (const SeerrCastMember &cast : (*d.credits)->cast) {
            people.push_back({{"Id", QString::number(cast.id).toStdString()},
                              {"Name", cast.name.toStdString()},
                              {"Role", seerrTextOrNull(cast.character)},
                              {"Type", "Actor"},
                              {"ProfilePath", seerrTextOrNull(cast.profilePath)}});
        }
    }
    raw["People"] = std::move(people);
    if (!series && state.movie) {
        const auto minutes = state.movie->runtime;
        // A minute is 600,000,000 ticks of 100 ns, so 90 minutes become 54,000,000,000. The LL
        // suffix keeps the product in 64 bits, since that value does not fit in 32.
        if (minutes && *minutes > 0)
            raw["RunTimeTicks"] = *minutes * 600000000LL;
    }
    raw["Status"] = series ? seerrTextOrNull(state.tv->status) : Json();
    raw["ChildCount"] = series ? seerrNumberOrNull(state.tv->numberOfSeasons) : Json();
    raw["SeerrMediaType"] = series ? "tv" : "movie";
    const std::optional<SeerrMediaInfo> &info = state.mediaInfo();
    raw["SeerrStatus"] = info ? seerrNumberOrNull(info->status) : Json();
    // From here on the values are constants: nothing in the state supplies a watch state, files or
    // a right to delete.
    raw["UserData"] = {{"Played", false}, {"IsFavorite", false}};
    raw["MediaSources"] = Json::array();
    raw["MediaStreams"] = Json::array();
    raw["CanDelete"] = false;
    return raw;
}

QList<AggregatedItem> seerrSeasons(const QString &itemId, const SeerrTitleState &state)
{
    QList<AggregatedItem> out;
    if (!state.tv)
        return out;
    for (const SeerrSeason &season : state.tv->seasons) {
        if (season.seasonNumber <= 0)
            continue;
        // Items fetched from a server pass its base URL as the second argument; these pass the
        // fixed text "seerr". A season without a name gets an empty text, one without an episode
        // count gets null.
        out.append(AggregatedItem(itemId + QStringLiteral(":s") + QString::number(season.seasonNumber), QStringLiteral("seerr"),
                                  Json{{"Name", season.name.value_or(QString()).toStdString()},
                                       {"Type", "Season"},
                                       {"IndexNumber", season.seasonNumber},
                                       {"ChildCount", seerrNumberOrNull(season.episodeCount)}}));
    }
    return out;
}

std::optional<QString> seerrLibraryItemId(const SeerrTitleState &state)
{
    const std::optional<SeerrMediaInfo> &info = state.mediaInfo();
    if (!info)
        return std::nullopt;
    const std::optional<QString> id = info->jellyfinMediaId ? info->jellyfinMediaId : info->jellyfinMediaId4k;
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

} // namespace tarvo
