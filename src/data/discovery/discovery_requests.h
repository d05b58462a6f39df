#pragma once

// The requests of book discovery: one subject row of the book catalogue, one
// genre row of the audiobook feed, the cover search of an audiobook, the
// cover addresses that cost no request, and a book's description and subjects.

#include "data/discovery/catalogue_records.h"
#include "data/discovery/discovery_endpoints.h"

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class DiscoveryHttp;

namespace discovery_requests {

inline constexpr int kRowSize = 24;

// The subject search's "q": subject_key:"<slug decoded>".
QString subjectQuery(const QString &slug);
// Throw on any failure (the row then counts as failed).
QCoro::Task<QList<DiscoverBook>> subjectRow(std::shared_ptr<DiscoveryHttp> http, BookDiscoveryEndpoints endpoints,
                                            QString slug);
QCoro::Task<QList<LibrivoxBook>> genreRow(std::shared_ptr<DiscoveryHttp> http, BookDiscoveryEndpoints endpoints,
                                          QString genre);

// The archive image of the recording's identifier (the last non-empty segment
// of its archive page), else the ISBN cover; none when the book has neither.
std::optional<QString> archiveCoverUrl(const LibrivoxBook &book, const BookDiscoveryEndpoints &endpoints);
std::optional<QString> isbnCoverUrl(const LibrivoxBook &book, const BookDiscoveryEndpoints &endpoints);
// The book catalogue's first cover for "<title> <author>"; none on any failure.
QCoro::Task<std::optional<QString>> searchCover(std::shared_ptr<DiscoveryHttp> http,
                                                BookDiscoveryEndpoints endpoints, LibrivoxBook book);

// What a discovered book's page shows below its header.
struct WorkDetail {
    std::optional<QString> description;
    QStringList subjects;
    bool operator==(const WorkDetail &) const = default;
};
// "description", else "first_sentence": a text, or an object's "value".
std::optional<QString> extractDescription(const nlohmann::json &map);
WorkDetail workDetailOf(const nlohmann::json &work);

inline constexpr std::chrono::milliseconds kLookupWait{1600};
// The work, the first edition description and the volume search's, asked at
// once over a client of its own (4 s to connect, 8 s to receive), closed at
// the end; the edition's then the volume search's answer count only within
// 1,600 ms each. None without a work key or when the work fails.
QCoro::Task<std::optional<WorkDetail>> loadWorkDetail(BookDiscoveryEndpoints endpoints, DiscoverBook book,
                                                      std::shared_ptr<Clock> clock, QByteArray userAgent = {});

} // namespace discovery_requests
} // namespace tarvo
