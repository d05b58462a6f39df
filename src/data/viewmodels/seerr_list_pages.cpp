/*
 * Holds what the paged lists need outside their template: the test for a further page and the
 * steps that fill in missing titles and posters. The list picks the entries that need a summary,
 * builds their keys and hands them over as one batch.
 */
#include "data/viewmodels/seerr_list_pages.h"

#include "server_core/errors.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSeerrListPages, "tarvotv.seerr.lists")

namespace tarvo {

bool seerrListHasMore(const std::optional<SeerrPageInfo> &pageInfo, std::size_t held, std::size_t returned,
                      std::size_t pageSize)
{
    // The service's total wins over the page size: 20 held of 45 means more, 45 of 45 ends the
    // list even after a full page.
    if (pageInfo)
        return qint64(held) < pageInfo->results;
    return returned >= pageSize;
}

QString seerrSummaryKey(const QString &kind, qint64 tmdbId) { return kind + QLatin1Char(':') + QString::number(tmdbId); }

bool seerrMediaNeedsSummary(const SeerrMedia &media)
{
    if (!media.tmdbId)
        return false;
    const bool named = media.title || media.name;
    return !named || !media.posterPath;
}

QCoro::Task<QHash<QString, SeerrMediaSummary>> fetchSeerrSummaries(std::shared_ptr<SeerrRepository> repository,
                                                                   std::vector<SeerrSummaryWanted> wanted)
{
    std::vector<QCoro::Task<std::optional<SeerrMediaSummary>>> lookups;
    lookups.reserve(wanted.size());
    for (const SeerrSummaryWanted &one : wanted)
        lookups.push_back(repository->getMediaSummary(one.tmdbId, one.kind));
    QHash<QString, SeerrMediaSummary> found;
    // Each look-up has its own try, so one failure costs one title and the rest still arrive.
    for (std::size_t i = 0; i < lookups.size(); ++i) {
        std::optional<SeerrMediaSummary> summary;
        try {
            summary = co_await std::move(lookups[i]);
        } catch (const std::exception &) {
            qCDebug(lcSeerrListPages).noquote() << "no title for" << wanted[i].key << ':' << failureReason();
        }
        if (summary)
            found.insert(wanted[i].key, *summary);
    }
    co_return found;
}

} // namespace tarvo
