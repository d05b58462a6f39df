#pragma once

#include "data/models/movie_database_images.h"
#include "data/requests/seerr_title_records.h"
#include "server_core/json_readers.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvo {

// The person's credits with poster paths, crew without "thanks" jobs, sorted by title.
SeerrPersonCombinedCredits filterSeerrPersonCredits(const SeerrPersonCombinedCredits &combined);
std::vector<SeerrDiscoverItem> sortSeerrCredits(const std::vector<SeerrDiscoverItem> &credits, const QString &sortOption);
// One entry per title, its roles (crew: jobs, else departments) joined with ", ".
std::vector<SeerrDiscoverItem> groupSeerrCredits(const std::vector<SeerrDiscoverItem> &credits, bool crew);
// The title when there is one, else the name.
QString seerrCreditTitle(const SeerrDiscoverItem &credit);

struct SeerrTrailerSite {
    QString watchBase = QStringLiteral("https://www.youtube.com");   // the video site's main host
};

// Whether a request-service title is adult content: its "adult" flag, or its
// title (else name), a blank and its overview matching one of the adult-content
// words (case-insensitive).
bool isAdultSeerrTitle(const SeerrDiscoverItem &title);
bool matchesAdultContentWords(const QString &text);

QStringList seerrTrailerCandidates(const std::optional<SeerrVideo> &preferredVideo, const std::vector<SeerrVideo> &videos,
                                   const SeerrTrailerSite &site = {});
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
