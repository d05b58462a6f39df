#include "data/viewmodels/detail_seerr_items.h"

#include "data/viewmodels/item_detail_view_model.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

// The movie's value of a key, else the series'; null when neither has one.
Json firstOf(const SeerrTitleState &state, std::string_view key)
{
    for (const Json *details : {&state.movie, &state.tv}) {
        const Json *v = details->is_object() ? jsonread::find(*details, key) : nullptr;
        if (v && !v->is_null())
            return *v;
    }
    return Json();
}

std::vector<Json> mapsOf(const SeerrTitleState &state, std::string_view key)
{
    const Json list = firstOf(state, key);
    return jsonread::listOfMaps(&list);
}

} // namespace

Json seerrRawData(const SeerrTitleState &state)
{
    const bool series = state.tv.is_object() && !state.movie.is_object();
    Json raw = Json::object();
    raw["Name"] = state.displayTitle().toStdString();
    raw["Overview"] = firstOf(state, "overview");
    raw["Type"] = series ? "Series" : "Movie";
    Json providers{{"Tmdb", QString::number(state.titleId()).toStdString()}};
    const Json external = firstOf(state, "externalIds");
    if (const Json *imdb = jsonread::find(external, "imdbId"); jsonread::isString(imdb))
        providers["Imdb"] = *imdb;
    raw["ProviderIds"] = std::move(providers);
    raw["PosterPath"] = firstOf(state, "posterPath");
    raw["BackdropPath"] = firstOf(state, "backdropPath");
    Json date = firstOf(state, "releaseDate");
    if (date.is_null())
        date = firstOf(state, "firstAirDate");
    if (date.is_string() && date.get_ref<const std::string &>().size() >= 4) {
        bool ok = false;
        const int year = QString::fromStdString(date.get_ref<const std::string &>().substr(0, 4)).toInt(&ok);
        if (ok)
            raw["ProductionYear"] = year;
    }
    raw["PremiereDate"] = date;
    raw["CommunityRating"] = firstOf(state, "voteAverage");
    Json genres = Json::array();
    for (const Json &genre : mapsOf(state, "genres"))
        if (const Json *name = jsonread::find(genre, "name"); jsonread::isString(name))
            genres.push_back(*name);
    raw["Genres"] = std::move(genres);
    Json studios = Json::array();
    if (series)
        for (const Json &network : jsonread::listOfMaps(jsonread::find(state.tv, "networks")))
            studios.push_back({{"Name", jsonread::find(network, "name") ? network["name"] : Json()}});
    raw["Studios"] = std::move(studios);
    const Json tagline = firstOf(state, "tagline");
    raw["Taglines"] = tagline.is_string() && !tagline.get_ref<const std::string &>().empty() ? Json::array({tagline})
                                                                                             : Json::array();
    Json people = Json::array();
    const Json credits = firstOf(state, "credits");
    for (const Json &cast : jsonread::listOfMaps(jsonread::find(credits, "cast"))) {
        auto value = [&cast](std::string_view key) {
            const Json *v = jsonread::find(cast, key);
            return v ? *v : Json();
        };
        people.push_back({{"Id", jsonread::idText(jsonread::find(cast, "id")).value_or(QString()).toStdString()},
                          {"Name", value("name")},
                          {"Role", value("character")},
                          {"Type", "Actor"},
                          {"ProfilePath", value("profilePath")}});
    }
    raw["People"] = std::move(people);
    if (!series) {
        const auto minutes = jsonread::toInt(jsonread::find(state.movie, "runtime"));
        if (minutes && *minutes > 0)
            raw["RunTimeTicks"] = *minutes * 600000000LL;
    }
    raw["Status"] = series ? firstOf(state, "status") : Json();
    raw["ChildCount"] = series ? firstOf(state, "numberOfSeasons") : Json();
    raw["SeerrMediaType"] = series ? "tv" : "movie";
    const Json info = firstOf(state, "mediaInfo");
    raw["SeerrStatus"] = jsonread::isObject(&info) && jsonread::find(info, "status") ? info["status"] : Json();
    raw["UserData"] = {{"Played", false}, {"IsFavorite", false}};
    raw["MediaSources"] = Json::array();
    raw["MediaStreams"] = Json::array();
    raw["CanDelete"] = false;
    return raw;
}

QList<AggregatedItem> seerrSeasons(const QString &itemId, const SeerrTitleState &state)
{
    QList<AggregatedItem> out;
    if (!state.tv.is_object())
        return out;
    for (const Json &season : jsonread::listOfMaps(jsonread::find(state.tv, "seasons"))) {
        const auto number = jsonread::toInt(jsonread::find(season, "seasonNumber"));
        if (!number || *number <= 0)
            continue;
        const Json *name = jsonread::find(season, "name");
        const Json *episodes = jsonread::find(season, "episodeCount");
        out.append(AggregatedItem(itemId + QStringLiteral(":s") + QString::number(*number), QStringLiteral("seerr"),
                                  Json{{"Name", jsonread::isString(name) ? *name : Json("")},
                                       {"Type", "Season"},
                                       {"IndexNumber", *number},
                                       {"ChildCount", episodes ? *episodes : Json()}}));
    }
    return out;
}

std::optional<QString> seerrLibraryItemId(const SeerrTitleState &state)
{
    const Json info = firstOf(state, "mediaInfo");
    const Json *standard = jsonread::find(info, "jellyfinMediaId");
    const Json *uhd = jsonread::find(info, "jellyfinMediaId4k");
    const Json *chosen = (standard && !standard->is_null()) ? standard : uhd;
    const auto id = jsonread::idText(chosen);
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

} // namespace tarvo
