#pragma once

// Internal to the multi-server repository's source files: the per-server
// requests (free coroutines that hold their client, so a late answer never
// touches the repository) and the bookkeeping run after they settle.

#include "data/repositories/multi_server_repository.h"
#include "data/repositories/repository_support.h"
#include "data/catalogue/parental_filter.h"

#include "server_core/api/items_api.h"
#include "server_core/shared_outcome.h"

#include <QSet>

namespace tarvo {

class AppLocalizations;
class ParentalFilter;
class UserPreferences;

// The recently added rows while they are built: per-library rows, or the
// groups by collection type when merging.
struct MultiServerLatestBuild {
    bool multipleServers = false;
    bool merge = false;
    std::vector<HomeRow> rows;
    QStringList groupOrder;
    QHash<QString, AggregatedItemList> groups;
};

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

struct MultiServerOps {
    using Repo = MultiServerRepository;
    using ServerRows = MultiServerRepository::ServerRows;
    using LatestBuild = MultiServerLatestBuild;
    using PageRequest = MultiServerPageRequest;
    using LibrariesOutcome = SharedOutcome<std::vector<AggregatedLibrary>>;

    // ---- core -------------------------------------------------------------------
    static QCoro::Task<ServerUserSessions> buildSessions(Repo &repo);
    static QCoro::Task<std::optional<std::pair<QString, QString>>> chooseUser(
        std::shared_ptr<SignedInServerDirectory> directory, Server server, std::optional<QString> currentServer,
        std::optional<QString> currentUser);
    static std::shared_ptr<MediaServerClient> clientFor(Repo &repo, const Server &server, const QString &userId,
                                                        const QString &token);
    static std::vector<AggregatedItemList> settleGather(std::vector<Settled<AggregatedItemList>> settled,
                                                        const QString &label);
    static QString fromLabel(const QString &label, const ServerUserSession &session);
    static HomeRow makeRow(QString id, QString title, AggregatedItemList items, HomeRowType type, qint64 total,
                           bool isAudio);
    static qint64 sumRowTotals(const Repo &repo, const ServerUserSessions &sessions, const QString &rowId);
    static void recordTotals(Repo &repo, const QString &rowId, const ServerUserSessions &sessions,
                             const std::vector<Settled<ServerRows>> &rows);
    static AggregatedItemList joined(std::vector<AggregatedItemList> lists);
    static AggregatedItemList joinedRows(std::vector<ServerRows> rows);
    static ItemsQuery rowQuery();
    static std::optional<qint64> totalRecordCount(const Json &answer);

    // Starts fn for every session at once under the time limit; a stale
    // repository starts nothing and gets empty answers.
    template <class T, class Fn>
    static std::vector<QCoro::Task<T>> launch(const Repo &repo, const ServerUserSessions &sessions,
                                              const QString &label, Fn fn)
    {
        std::vector<QCoro::Task<T>> tasks;
        tasks.reserve(std::size_t(sessions->size()));
        for (const ServerUserSession &session : *sessions) {
            QCoro::Task<T> task = repo.isCurrent() ? fn(session) : readyTask(T{});
            tasks.push_back(withTimeLimit(std::move(task), repo.m_timeLimit, repo.m_clock, fromLabel(label, session)));
        }
        return tasks;
    }

    // ---- home rows ------------------------------------------------------------------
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

    // ---- libraries and catalogues ------------------------------------------------------
    static QCoro::Task<void> runLibrariesLoad(std::shared_ptr<Repo> self, std::shared_ptr<LibrariesOutcome> outcome);
    static void finishLibrariesLoad(Repo &repo, const std::shared_ptr<LibrariesOutcome> &outcome,
                                    std::optional<std::vector<AggregatedLibrary>> libraries, std::exception_ptr failure);
    static QCoro::Task<std::vector<AggregatedLibrary>> librariesNow(Repo &repo);
    static std::vector<AggregatedLibrary> librariesFrom(const ServerUserSessions &sessions,
                                                        std::vector<Settled<Json>> answers);
    static QCoro::Task<Json> fetchVisibleViews(std::shared_ptr<MediaServerClient> client);
    static HomeRow libraryTilesRow(const std::vector<AggregatedLibrary> &libraries, HomeRowType rowType);
    static QCoro::Task<ServerRows> fetchPlaylists(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                  ItemsQuery query, std::optional<QString> mediaType,
                                                  std::shared_ptr<const ParentalFilter> filter);
    static ServerRows playlistRows(const Json &answer, AggregatedItemList kept);
    static AggregatedItemList orderPlaylists(const AggregatedItemList &items, const QString &sortKey,
                                             const QString &sortOrder);
    static HomeRow finishPlaylistsRow(Repo &repo, const ServerUserSessions &sessions,
                                      std::vector<Settled<ServerRows>> settled, const QString &rowId,
                                      const QString &sortKey, const QString &sortOrder, bool audio);
    static QCoro::Task<ServerRows> fetchGenres(std::shared_ptr<MediaServerClient> client, QString serverId,
                                               GenresQuery query, QStringList types);
    static QCoro::Task<AggregatedItemList> buildBrowsableGenres(std::shared_ptr<MediaServerClient> client,
                                                                QString serverId, Json answer, QStringList types);
    static QCoro::Task<std::optional<AggregatedItem>> enrichSingleGenre(std::shared_ptr<MediaServerClient> client,
                                                                        QString serverId, Json genre,
                                                                        QStringList types);
    static std::optional<AggregatedItem> genreCard(const QString &serverId, const Json &genre, const QStringList &types,
                                                   const Json &answer);
    static QCoro::Task<ServerRows> fetchStudios(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                QSet<QString> picked, QString sortKey, QString sortOrder,
                                                std::shared_ptr<const ParentalFilter> filter);
    static HomeRow finishStudiosRow(std::vector<Settled<ServerRows>> settled, const QString &sortKey,
                                    const QString &sortOrder, const QString &title, bool picked);

    // ---- paging ------------------------------------------------------------------------
    static QCoro::Task<ServerRows> fetchLatestPage(std::shared_ptr<MediaServerClient> client, QString serverId,
                                                   LatestQuery query, qint64 have, std::shared_ptr<const ParentalFilter> filter);
    static std::vector<PageRequest> planPages(Repo &repo, const HomeRow &row, const ServerUserSessions &sessions);
    static std::pair<AggregatedItemList, qint64> mergePages(Repo &repo, const HomeRow &row,
                                                            const ServerUserSessions &sessions,
                                                            const std::vector<PageRequest> &requests,
                                                            std::vector<Settled<ServerRows>> settled);
};

} // namespace tarvo
