#pragma once

// The request service's answers about titles and people: discovery entries
// and pages, movie and series details with their parts, collections, people
// and their credits, and the languages of the browse filters. Read and
// written as the records of seerr_records.h.

#include "data/requests/seerr_records.h"

namespace tarvo {

// One entry of a discovery list, search results, a collection or a person's credits.
struct SeerrDiscoverItem {
    qint64 id = 0; // TMDB id
    std::optional<QString> mediaType; // "movie", "tv", "person" or "collection"
    std::optional<QString> title;
    std::optional<QString> name;
    std::optional<QString> originalTitle;
    std::optional<QString> originalName;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<QString> overview;
    std::optional<QString> releaseDate;
    std::optional<QString> firstAirDate;
    std::optional<QString> originalLanguage;
    std::vector<qint64> genreIds;
    std::optional<double> voteAverage;
    std::optional<qint64> voteCount;
    std::optional<double> popularity;
    bool adult = false;
    std::optional<SeerrMediaInfo> mediaInfo;
    std::optional<QString> character;
    std::optional<QString> job;
    std::optional<QString> department;

    // The HD status of its media entry is 4 or 5.
    bool isAvailable() const;
    TARVO_SEERR_RECORD(SeerrDiscoverItem);
};

struct SeerrDiscoverPage {
    std::vector<SeerrDiscoverItem> results;
    qint64 totalPages = 0;
    qint64 totalResults = 0;
    qint64 page = 1;
    TARVO_SEERR_RECORD(SeerrDiscoverPage);
};

struct SeerrGenre {
    qint64 id = 0;
    QString name;
    std::vector<QString> backdrops;
    TARVO_SEERR_RECORD(SeerrGenre);
};

struct SeerrCastMember {
    qint64 id = 0;
    QString name;
    std::optional<QString> character;
    std::optional<QString> profilePath;
    std::optional<qint64> order;
    TARVO_SEERR_RECORD(SeerrCastMember);
};

struct SeerrCrewMember {
    qint64 id = 0;
    QString name;
    std::optional<QString> department;
    std::optional<QString> job;
    std::optional<QString> profilePath;
    TARVO_SEERR_RECORD(SeerrCrewMember);
};

struct SeerrCredits {
    std::vector<SeerrCastMember> cast;
    std::vector<SeerrCrewMember> crew;
    TARVO_SEERR_RECORD(SeerrCredits);
};

struct SeerrSeason {
    std::optional<qint64> id;
    qint64 seasonNumber = 0;
    std::optional<qint64> episodeCount;
    std::optional<QString> name;
    std::optional<QString> airDate;
    TARVO_SEERR_RECORD(SeerrSeason);
};

struct SeerrVideo {
    std::optional<QString> url;
    std::optional<QString> key;
    std::optional<QString> name;
    std::optional<qint64> size;
    std::optional<QString> type;
    std::optional<QString> site;
    TARVO_SEERR_RECORD(SeerrVideo);
};

struct SeerrKeyword {
    qint64 id = 0;
    QString name;
    TARVO_SEERR_RECORD(SeerrKeyword);
};

struct SeerrNetwork {
    qint64 id = 0;
    QString name;
    std::optional<QString> logoPath;
    std::optional<QString> originCountry;
    TARVO_SEERR_RECORD(SeerrNetwork);
};

// A film studio of the built-in list; never read from an answer.
struct SeerrStudio {
    qint64 id = 0;
    QString name;
    QString logoPath; // a full image address

    nlohmann::ordered_json toJson() const;
};

struct SeerrCollectionRef {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    TARVO_SEERR_RECORD(SeerrCollectionRef);
};

struct SeerrMovieDetails {
    qint64 id = 0;
    QString mediaType = QStringLiteral("movie");
    QString title;
    std::optional<QString> tagline;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<QString> overview;
    std::optional<QString> releaseDate;
    std::optional<QString> status;
    std::optional<qint64> runtime; // minutes
    std::optional<qint64> budget;
    std::optional<qint64> revenue;
    std::optional<double> voteAverage;
    std::optional<qint64> voteCount;
    std::vector<SeerrGenre> genres;
    std::optional<SeerrCredits> credits;
    std::optional<SeerrExternalIds> externalIds;
    std::optional<SeerrMediaInfo> mediaInfo;
    std::vector<SeerrKeyword> keywords;
    std::vector<SeerrVideo> relatedVideos;
    std::optional<SeerrCollectionRef> collection;
    TARVO_SEERR_RECORD(SeerrMovieDetails);
};

struct SeerrTvDetails {
    qint64 id = 0;
    QString mediaType = QStringLiteral("tv");
    std::optional<QString> name;
    std::optional<QString> title;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<QString> overview;
    std::optional<QString> tagline;
    std::optional<QString> firstAirDate;
    std::optional<QString> lastAirDate;
    std::optional<QString> status;
    std::optional<qint64> numberOfSeasons;
    std::optional<qint64> numberOfEpisodes;
    std::optional<double> voteAverage;
    std::optional<qint64> voteCount;
    std::vector<SeerrGenre> genres;
    std::optional<SeerrCredits> credits;
    std::vector<SeerrNetwork> networks;
    std::optional<SeerrExternalIds> externalIds;
    std::optional<SeerrMediaInfo> mediaInfo;
    std::vector<SeerrKeyword> keywords;
    std::vector<SeerrVideo> relatedVideos;
    std::vector<SeerrSeason> seasons;
    TARVO_SEERR_RECORD(SeerrTvDetails);
};

struct SeerrCollection {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> overview;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::vector<SeerrDiscoverItem> parts;
    TARVO_SEERR_RECORD(SeerrCollection);
};

struct SeerrPersonDetails {
    qint64 id = 0;
    QString name;
    std::optional<QString> biography;
    std::optional<QString> birthday;
    std::optional<QString> deathday;
    std::optional<QString> placeOfBirth;
    std::optional<QString> profilePath;
    std::optional<QString> knownForDepartment;
    std::optional<double> popularity;
    TARVO_SEERR_RECORD(SeerrPersonDetails);
};

struct SeerrPersonCombinedCredits {
    std::vector<SeerrDiscoverItem> cast; // "character" set
    std::vector<SeerrDiscoverItem> crew; // "job" and "department" set
    TARVO_SEERR_RECORD(SeerrPersonCombinedCredits);
};

// A language of the movie database's list. Reading never fails: every value
// is taken in its text form, missing ones as "".
struct SeerrLanguage {
    QString isoCode;
    QString languageName; // the English name, else the native one, else the code

    static SeerrLanguage fromJson(const nlohmann::json &json);
};

} // namespace tarvo
