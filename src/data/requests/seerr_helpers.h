#pragma once

#include "server_core/json_readers.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvo {

// Request-service records are read from their JSON objects (keys as the
// service names them: "id", "mediaType", "title", "name", "posterPath", ...).
struct SeerrCredits {
    std::vector<Json> cast;
    std::vector<Json> crew;
};

// The person's credits with poster paths, crew without "thanks" jobs, sorted by title.
SeerrCredits filterSeerrPersonCredits(const SeerrCredits &combined);
std::vector<Json> sortSeerrCredits(const std::vector<Json> &credits, const QString &sortOption);
std::vector<Json> groupSeerrCredits(const std::vector<Json> &credits, bool crew);
QString seerrCreditTitle(const Json &credit);

struct TrailerSiteSettings {
    QString watchBase = QStringLiteral("https://www.youtube.com");   // the video site's main host
};
struct MovieDatabaseImageSettings {
    QString imageBase = QStringLiteral("https://image.tmdb.org");
};

// Whether a request-service title is adult content: its "adult" flag, or its
// title (else name), a blank and its overview matching one of the adult-content
// words (case-insensitive).
bool isAdultSeerrTitle(const Json &title);
bool matchesAdultContentWords(const QString &text);

QStringList seerrTrailerCandidates(const std::optional<Json> &preferredVideo, const std::vector<Json> &videos,
                                   const TrailerSiteSettings &site = {});
std::optional<QString> seerrGenreBackdropUrl(std::int64_t genreId, const QStringList &backdropPaths,
                                             const MovieDatabaseImageSettings &images = {});

// A studio or network the request service's browse filters offer, with its
// logo on the movie database's image service.
struct SeerrCompanyFilter {
    std::int64_t id;
    QString name;
    QString logoUrl;
};
// The fixed lists, in the order they are shown: eleven film studios and
// twenty-two television networks.
std::vector<SeerrCompanyFilter> seerrStudios(const MovieDatabaseImageSettings &images = {});
std::vector<SeerrCompanyFilter> seerrNetworks(const MovieDatabaseImageSettings &images = {});

} // namespace tarvo
