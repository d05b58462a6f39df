#pragma once

// A part of the multi-server repository, asked through it: the aggregated home rows (continue watching and
// listening, next up, recently added and the sorted item rows).

#include "data/repositories/multi_server_ops.h"

namespace tarvo {

// The recently added rows while they are built: per-library rows, or the
// groups by collection type when merging.
struct MultiServerLatestBuild {
    bool multipleServers = false;
    bool merge = false;
    std::vector<HomeRow> rows;
    QStringList groupOrder;
    QHash<QString, AggregatedItemList> groups;
};

class MultiServerHomeRows : public MultiServerOps {
public:
    explicit MultiServerHomeRows(Repo &repo) : m_repo(repo) {}

    using LatestBuild = MultiServerLatestBuild;

    static QCoro::Task<AggregatedItemList> fetchResume(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                       QString mediaTypes, std::shared_ptr<const ParentalFilter> filter);
    static QCoro::Task<AggregatedItemList> fetchNextUp(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                       std::optional<QDateTime> cutoff, std::shared_ptr<const ParentalFilter> filter);
    static QCoro::Task<AggregatedItemList> fetchLatest(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                       QString libraryId, int limit, std::shared_ptr<const ParentalFilter> filter);
    static QCoro::Task<QSet<QString>> latestExcludes(std::shared_ptr<MediaServerClient> client);
    static QCoro::Task<ServerRows> fetchItemRows(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                 ItemsQuery query, std::shared_ptr<const ParentalFilter> filter);
    static void addLatestLibrary(Repo &repo, LatestBuild &build, const ServerUserSession &session,
                                 const AggregatedLibrary &library, const QString &type, AggregatedItemList items);
    static std::vector<HomeRow> finishLatest(Repo &repo, LatestBuild &build);
    static QCoro::Task<HomeRow> sortedItemsRow(Repo &repo, QString rowId, std::optional<QStringList> itemTypes,
                                               QString label, HomeRowType rowType, QString sortKey, QString sortOrder,
                                               QString title, std::optional<bool> favorites, bool isAudio);
    static HomeRow finishSortedRow(Repo &repo, const ServerUserSessions &sessions,
                                   std::vector<Settled<ServerRows>> settled, const QString &rowId, HomeRowType rowType,
                                   const QString &sortKey, const QString &sortOrder, const QString &title,
                                   bool isAudio);

    // The repository's home rows.
    QCoro::Task<HomeRow> getAggregatedResume();
    QCoro::Task<HomeRow> getAggregatedResumeAudio();
    QCoro::Task<HomeRow> getAggregatedNextUp();
    QCoro::Task<std::vector<HomeRow>> getAggregatedLatestMediaRows();
    QCoro::Task<HomeRow> getAggregatedCollections(QString sortKey, QString sortOrder);
    QCoro::Task<HomeRow> getAggregatedFavorites(std::optional<QStringList> itemTypes, QString rowId,
                                                       QString sortKey, QString sortOrder, QString title);
    QCoro::Task<HomeRow> getAggregatedAudioAlbums(QString sortKey, QString sortOrder);
    QCoro::Task<HomeRow> getAggregatedAudioArtists(QString sortKey, QString sortOrder);

private:
    Repo &m_repo;
};

} // namespace tarvo
