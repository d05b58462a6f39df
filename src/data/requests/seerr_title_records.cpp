#include "data/requests/seerr_title_records.h"

#include "data/requests/seerr_record_io.h"

namespace tarvo {

namespace {

TARVO_SEERR_KEYS(SeerrDiscoverItem, id, mediaType, title, name, originalTitle, originalName, posterPath, backdropPath,
    overview, releaseDate, firstAirDate, originalLanguage, genreIds, voteAverage, voteCount, popularity, adult,
    mediaInfo, character, job, department)

TARVO_SEERR_KEYS(SeerrDiscoverPage, results, totalPages, totalResults, page)

TARVO_SEERR_KEYS(SeerrMovieDetails, id, mediaType, title, tagline, posterPath, backdropPath, overview, releaseDate,
    status, runtime, budget, revenue, voteAverage, voteCount, genres, credits, externalIds, mediaInfo, keywords,
    relatedVideos, collection)

TARVO_SEERR_KEYS(SeerrTvDetails, id, mediaType, name, title, posterPath, backdropPath, overview, tagline, firstAirDate,
    lastAirDate, status, numberOfSeasons, numberOfEpisodes, voteAverage, voteCount, genres, credits, networks,
    externalIds, mediaInfo, keywords, relatedVideos, seasons)

TARVO_SEERR_KEYS(SeerrCredits, cast, crew)

TARVO_SEERR_KEYS(SeerrCastMember, id, name, character, profilePath, order)

TARVO_SEERR_KEYS(SeerrCrewMember, id, name, department, job, profilePath)

TARVO_SEERR_KEYS(SeerrSeason, id, seasonNumber, episodeCount, name, airDate)

TARVO_SEERR_KEYS(SeerrVideo, url, key, name, size, type, site)

TARVO_SEERR_KEYS(SeerrKeyword, id, name)

TARVO_SEERR_KEYS(SeerrGenre, id, name, backdrops)

TARVO_SEERR_KEYS(SeerrNetwork, id, name, logoPath, originCountry)

TARVO_SEERR_KEYS(SeerrCollectionRef, id, name, posterPath, backdropPath)

TARVO_SEERR_KEYS(SeerrCollection, id, name, overview, posterPath, backdropPath, parts)

TARVO_SEERR_KEYS(SeerrPersonDetails, id, name, biography, birthday, deathday, placeOfBirth, profilePath,
    knownForDepartment, popularity)

TARVO_SEERR_KEYS(SeerrPersonCombinedCredits, cast, crew)

TARVO_SEERR_KEYS(SeerrStudio, id, name, logoPath)

} // namespace

bool SeerrDiscoverItem::isAvailable() const
{
    const std::optional<qint64> status = mediaInfo ? mediaInfo->status : std::nullopt;
    return status == 4 || status == 5;
}

TARVO_SEERR_RECORD_WRITER(SeerrStudio)

namespace {

// Any value in its text form; "" for a missing or null one.
QString languageText(const nlohmann::json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get_ref<const std::string &>());
    return QString::fromStdString(it->dump());
}

} // namespace

SeerrLanguage SeerrLanguage::fromJson(const nlohmann::json &json)
{
    SeerrLanguage language;
    if (!json.is_object())
        return language;
    language.isoCode = languageText(json, "iso_639_1");
    language.languageName = languageText(json, "english_name");
    if (language.languageName.isEmpty())
        language.languageName = languageText(json, "name");
    if (language.languageName.isEmpty())
        language.languageName = language.isoCode;
    return language;
}

TARVO_SEERR_RECORD_IO(SeerrDiscoverItem)
TARVO_SEERR_RECORD_IO(SeerrDiscoverPage, "totalPages", "totalResults", "page")
TARVO_SEERR_RECORD_IO(SeerrMovieDetails, "mediaType")
// The service forwards a series' keywords as the movie database sends them,
// {"results": [...]}, where a movie's come as the list itself: both read as the list.
SeerrTvDetails SeerrTvDetails::fromJson(const nlohmann::json &json)
{
    SeerrTvDetails record;
    if (const auto keywords = json.is_object() ? json.find("keywords") : json.end();
        keywords != json.end() && keywords->is_object() && keywords->contains("results")) {
        nlohmann::json flattened = json;
        flattened["keywords"] = keywords->at("results");
        seerr_io::Reader reader(flattened, "SeerrTvDetails", {"mediaType"});
        fieldsOf(record, reader);
        return record;
    }
    seerr_io::Reader reader(json, "SeerrTvDetails", {"mediaType"});
    fieldsOf(record, reader);
    return record;
}
TARVO_SEERR_RECORD_WRITER(SeerrTvDetails)
TARVO_SEERR_RECORD_IO(SeerrCredits)
TARVO_SEERR_RECORD_IO(SeerrCastMember)
TARVO_SEERR_RECORD_IO(SeerrCrewMember)
TARVO_SEERR_RECORD_IO(SeerrSeason)
TARVO_SEERR_RECORD_IO(SeerrVideo)
TARVO_SEERR_RECORD_IO(SeerrKeyword)
TARVO_SEERR_RECORD_IO(SeerrGenre)
TARVO_SEERR_RECORD_IO(SeerrNetwork)
TARVO_SEERR_RECORD_IO(SeerrCollectionRef)
TARVO_SEERR_RECORD_IO(SeerrCollection)
TARVO_SEERR_RECORD_IO(SeerrPersonDetails)
TARVO_SEERR_RECORD_IO(SeerrPersonCombinedCredits)

} // namespace tarvo
