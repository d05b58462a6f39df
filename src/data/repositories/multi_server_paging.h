#pragma once

// A part of the multi-server repository, asked through it: one more page of an aggregated row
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

class MultiServerPaging : public MultiServerOps {
public:
    explicit MultiServerPaging(Repo &repo) : m_repo(repo) {}

    using PageRequest = MultiServerPageRequest;

    static QCoro::Task<ServerRows> fetchLatestPage(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                   LatestQuery query, qint64 have, std::shared_ptr<const ParentalFilter> filter);
    static std::vector<PageRequest> planPages(Repo &repo, const HomeRow &row, const ServerUserSessions &sessions);
    static std::pair<AggregatedItemList, qint64> mergePages(Repo &repo, const HomeRow &row,
                                                            const ServerUserSessions &sessions,
                                                            const std::vector<PageRequest> &requests,
                                                            std::vector<Settled<ServerRows>> settled);
    // The repository's loadMore.
    QCoro::Task<std::pair<AggregatedItemList, qint64>> loadMore(HomeRow row);

    // How far a server's share of a row was read, by "<row id>_<server id>".
    std::optional<qint64> rowOffset(const QString &key) const;
    void clearOffsets() { m_rowOffsets.clear(); }

private:
    Repo &m_repo;
    QHash<QString, qint64> m_rowOffsets;
};

} // namespace tarvo
