#pragma once

// What the request service's paged lists (requests, issues) share: when a
// further page exists, and the titles and posters of entries whose media
// record arrives without them.

#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_records.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

// Further pages exist while fewer than the service's total are held, or,
// without page information, after a full page.
bool seerrListHasMore(const std::optional<SeerrPageInfo> &pageInfo, std::size_t held, std::size_t returned,
                      std::size_t pageSize);

// The key a title's summary is kept under: "<kind>:<TMDB id>".
QString seerrSummaryKey(const QString &kind, qint64 tmdbId);

// A media record with a TMDB id that lacks a display name or a poster.
bool seerrMediaNeedsSummary(const SeerrMedia &media);

struct SeerrSummaryWanted {
    QString key;
    qint64 tmdbId = 0;
    QString kind; // "movie" or "tv"
};

// Asks for every wanted summary at once and waits for all; the ones the
// repository could not fetch are left out.
QCoro::Task<QHash<QString, SeerrMediaSummary>> fetchSeerrSummaries(std::shared_ptr<SeerrRepository> repository,
                                                                   std::vector<SeerrSummaryWanted> wanted);

} // namespace tarvo
