#pragma once

// The recommendation rows: local scoring over the visible libraries, the
// online mode through the request service and the movie database, the
// since-you-watched rows and the rewatch row.
// Part of the row data source, which owns it and hands these rows to it.

#include "data/services/row_data_source.h"

namespace tarvo {

class RecommendationRowLoader {
public:
    using LibraryFetch = std::function<QCoro::Task<Json>(std::optional<QString>)>;
    // What the online recommendations ask besides the server (see
    // RowDataSource::Collaborators).
    struct Sources {
        std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerr;
        std::shared_ptr<SeerrPreferences> seerrPreferences;
        QString movieDatabaseRoot;
        std::function<QCoro::Task<std::optional<Json>>(QString itemId, int limit)> pluginSimilarItems;
    };

    RecommendationRowLoader(RowQueryContext &queries, Sources sources);
    ~RecommendationRowLoader();

    // Items like the source: local scoring over the visible libraries, or the
    // request service and the movie database (online). Never fails.
    QCoro::Task<AggregatedItemList> getRecommendations(AggregatedItem source, bool local, int limit, QString serverId,
                                                       std::optional<QStringList> candidateItemTypes = std::nullopt,
                                                       std::optional<bool> includeWatched = std::nullopt);
    // Row n (1 to 5) of the rows named after an item the user watched.
    QCoro::Task<HomeRow> loadSinceYouWatchedRow(QString serverId, int n);
    // Finished films, series and collections.
    QCoro::Task<HomeRow> loadRewatchRow(QString serverId);

    QCoro::Task<std::optional<QStringList>> visibleLibraryIds(QStringList itemTypes);
    QCoro::Task<std::vector<Json>> searchLibraries(std::optional<QStringList> libraryIds, LibraryFetch fetch);
    QCoro::Task<AggregatedItemList> searchVisibleLibraryItems(QString serverId, QStringList itemTypes, LibraryFetch fetch,
                                                              bool mergeByLastPlayed);
    QCoro::Task<AggregatedItemList> collapseSourcesToSeries(AggregatedItemList merged, QString serverId);
    QCoro::Task<AggregatedItemList> sinceYouWatchedRecommendations(AggregatedItem source, QString serverId,
                                                                   QStringList candidateTypes);
    AggregatedItemList filterServerRecommendations(const AggregatedItemList &items, const AggregatedItem &source) const;
    QCoro::Task<AggregatedItemList> onlineRecommendations(AggregatedItem source, int limit);
    QCoro::Task<std::optional<qint64>> resolveMovieDatabaseId(AggregatedItem source);
    QCoro::Task<AggregatedItemList> seerrRecommendations(qint64 movieDatabaseId, bool series, int limit);
    QCoro::Task<AggregatedItemList> directMovieDatabaseRecommendations(qint64 movieDatabaseId, bool series, int limit);
    QCoro::Task<bool> seriesFullyPlayed(AggregatedItem series);
    QCoro::Task<std::optional<QString>> collectionLastPlayed(QString collectionId);
    QCoro::Task<AggregatedItem> firstEpisodeOrSelf(AggregatedItem item, QString serverId);

private:
    RowQueryContext &m_queries;
    Sources m_sources;
    std::shared_ptr<HttpClient> m_movieDatabaseHttp; // made on first use
};

} // namespace tarvo
