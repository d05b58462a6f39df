#pragma once

// Internal to the multi-server repository: one more page of an aggregated row
// from every server.

#include "data/repositories/multi_server_ops.h"

namespace tarvo {

// One server's share of a loadMore.
struct MultiServerPageRequest {
    enum class Kind { none, latest, items, allGenres, playlists };
    Kind kind = Kind::none;
    ServerUserSession session;
    QString key;
    qint64 have = 0;
    ItemsQuery items;
    LatestQuery latest;
    GenresQuery genres;
    QStringList genreTypes;
    std::optional<QString> playlistMediaType;
    std::shared_ptr<const ParentalFilter> filter;
};

struct MultiServerPaging : MultiServerOps {
    using PageRequest = MultiServerPageRequest;

    static QCoro::Task<ServerRows> fetchLatestPage(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                   LatestQuery query, qint64 have, std::shared_ptr<const ParentalFilter> filter);
    static std::vector<PageRequest> planPages(Repo &repo, const HomeRow &row, const ServerUserSessions &sessions);
    static std::pair<AggregatedItemList, qint64> mergePages(Repo &repo, const HomeRow &row,
                                                            const ServerUserSessions &sessions,
                                                            const std::vector<PageRequest> &requests,
                                                            std::vector<Settled<ServerRows>> settled);
    // The repository's loadMore.
    static QCoro::Task<std::pair<AggregatedItemList, qint64>> loadMore(Repo &repo, HomeRow row);
};

} // namespace tarvo
