#include "data/requests/seerr_title_records.h"

#include "data/requests/seerr_record_io.h"

namespace tarvo {

namespace {

TARVO_SEERR_FIELDS(SeerrDiscoverItem)
{
    v("id", r.id);
    v("mediaType", r.mediaType);
    v("title", r.title);
    v("name", r.name);
    v("originalTitle", r.originalTitle);
    v("originalName", r.originalName);
    v("posterPath", r.posterPath);
    v("backdropPath", r.backdropPath);
    v("overview", r.overview);
    v("releaseDate", r.releaseDate);
    v("firstAirDate", r.firstAirDate);
    v("originalLanguage", r.originalLanguage);
    v("genreIds", r.genreIds);
    v("voteAverage", r.voteAverage);
    v("voteCount", r.voteCount);
    v("popularity", r.popularity);
    v("adult", r.adult);
    v("mediaInfo", r.mediaInfo);
    v("character", r.character);
    v("job", r.job);
    v("department", r.department);
}

TARVO_SEERR_FIELDS(SeerrDiscoverPage)
{
    v("results", r.results);
    v("totalPages", r.totalPages, 0);
    v("totalResults", r.totalResults, 0);
    v("page", r.page, 1);
}

TARVO_SEERR_FIELDS(SeerrMovieDetails)
{
    v("id", r.id);
    v("mediaType", r.mediaType, QStringLiteral("movie"));
    v("title", r.title);
    v("tagline", r.tagline);
    v("posterPath", r.posterPath);
    v("backdropPath", r.backdropPath);
    v("overview", r.overview);
    v("releaseDate", r.releaseDate);
    v("status", r.status);
    v("runtime", r.runtime);
    v("budget", r.budget);
    v("revenue", r.revenue);
    v("voteAverage", r.voteAverage);
    v("voteCount", r.voteCount);
    v("genres", r.genres);
    v("credits", r.credits);
    v("externalIds", r.externalIds);
    v("mediaInfo", r.mediaInfo);
    v("keywords", r.keywords);
    v("relatedVideos", r.relatedVideos);
    v("collection", r.collection);
}

TARVO_SEERR_FIELDS(SeerrTvDetails)
{
    v("id", r.id);
    v("mediaType", r.mediaType, QStringLiteral("tv"));
    v("name", r.name);
    v("title", r.title);
    v("posterPath", r.posterPath);
    v("backdropPath", r.backdropPath);
    v("overview", r.overview);
    v("tagline", r.tagline);
    v("firstAirDate", r.firstAirDate);
    v("lastAirDate", r.lastAirDate);
    v("status", r.status);
    v("numberOfSeasons", r.numberOfSeasons);
    v("numberOfEpisodes", r.numberOfEpisodes);
    v("voteAverage", r.voteAverage);
    v("voteCount", r.voteCount);
    v("genres", r.genres);
    v("credits", r.credits);
    v("networks", r.networks);
    v("externalIds", r.externalIds);
    v("mediaInfo", r.mediaInfo);
    v("keywords", r.keywords);
    v("relatedVideos", r.relatedVideos);
    v("seasons", r.seasons);
}

TARVO_SEERR_FIELDS(SeerrCredits)
{
    v("cast", r.cast);
    v("crew", r.crew);
}

TARVO_SEERR_FIELDS(SeerrCastMember)
{
    v("id", r.id);
    v("name", r.name);
    v("character", r.character);
    v("profilePath", r.profilePath);
    v("order", r.order);
}

TARVO_SEERR_FIELDS(SeerrCrewMember)
{
    v("id", r.id);
    v("name", r.name);
    v("department", r.department);
    v("job", r.job);
    v("profilePath", r.profilePath);
}

TARVO_SEERR_FIELDS(SeerrSeason)
{
    v("id", r.id);
    v("seasonNumber", r.seasonNumber);
    v("episodeCount", r.episodeCount);
    v("name", r.name);
    v("airDate", r.airDate);
}

TARVO_SEERR_FIELDS(SeerrVideo)
{
    v("url", r.url);
    v("key", r.key);
    v("name", r.name);
    v("size", r.size);
    v("type", r.type);
    v("site", r.site);
}

TARVO_SEERR_FIELDS(SeerrKeyword)
{
    v("id", r.id);
    v("name", r.name);
}

TARVO_SEERR_FIELDS(SeerrGenre)
{
    v("id", r.id);
    v("name", r.name);
    v("backdrops", r.backdrops);
}

TARVO_SEERR_FIELDS(SeerrNetwork)
{
    v("id", r.id);
    v("name", r.name);
    v("logoPath", r.logoPath);
    v("originCountry", r.originCountry);
}

TARVO_SEERR_FIELDS(SeerrCollectionRef)
{
    v("id", r.id);
    v("name", r.name);
    v("posterPath", r.posterPath);
    v("backdropPath", r.backdropPath);
}

TARVO_SEERR_FIELDS(SeerrCollection)
{
    v("id", r.id);
    v("name", r.name);
    v("overview", r.overview);
    v("posterPath", r.posterPath);
    v("backdropPath", r.backdropPath);
    v("parts", r.parts);
}

TARVO_SEERR_FIELDS(SeerrPersonDetails)
{
    v("id", r.id);
    v("name", r.name);
    v("biography", r.biography);
    v("birthday", r.birthday);
    v("deathday", r.deathday);
    v("placeOfBirth", r.placeOfBirth);
    v("profilePath", r.profilePath);
    v("knownForDepartment", r.knownForDepartment);
    v("popularity", r.popularity);
}

TARVO_SEERR_FIELDS(SeerrPersonCombinedCredits)
{
    v("cast", r.cast);
    v("crew", r.crew);
}

} // namespace

bool SeerrDiscoverItem::isAvailable() const
{
    const std::optional<qint64> status = mediaInfo ? mediaInfo->status : std::nullopt;
    return status == 4 || status == 5;
}

nlohmann::ordered_json SeerrStudio::toJson() const
{
    seerr_io::Writer writer;
    writer("id", id);
    writer("name", name);
    writer("logoPath", logoPath);
    return writer.take();
}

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
TARVO_SEERR_RECORD_IO(SeerrDiscoverPage)
TARVO_SEERR_RECORD_IO(SeerrMovieDetails)
TARVO_SEERR_RECORD_IO(SeerrTvDetails)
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
