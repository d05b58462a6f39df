#pragma once

#include "auth/models/server.h"
#include "data/models/shared_models.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo {

class Clock;

class ImageApi;
class ParentalFilter;
class UserPreferences;
class MediaServerClient;
class SearchRepository;
class SignedInServerDirectory;
template <typename T>
class SharedOutcome;

// One signed-in server of the fan-out: the stored server and a client of it
// carrying the chosen user's id and token.
struct ServerUserSession {
    Server server;
    std::shared_ptr<MediaServerClient> client;
};
using ServerUserSessions = std::shared_ptr<const QList<ServerUserSession>>;

// One query run on every signed-in server in parallel, each under its own time
// limit, the answers merged into rows. Each server is asked with its own client
// and token; the application's active client is never switched or changed
// here. User-scoped: a repository that is no longer the registered instance
// asks nothing more and answers empty. Must be owned by a shared_ptr.
class MultiServerRepository : public std::enable_shared_from_this<MultiServerRepository> {
public:
    static constexpr std::chrono::milliseconds kSessionCacheLifetime{5000};
    static constexpr std::chrono::milliseconds kServerTimeLimit{8000};
    static constexpr int kRowRequestLimit = 45;
    static constexpr int kRowLength = 15;
    static constexpr int kLatestTvRequestLimit = 60;
    static constexpr int kLatestRequestLimit = 15;
    static constexpr int kLatestFullTotal = 100;
    static constexpr int kPageSize = 15;
    static constexpr int kMaxPagedRowLength = 100;
    static constexpr int kPlaylistsPerServer = 15;
    static constexpr int kGenresPerServer = 45;
    static constexpr int kGenreSampleSize = 10;
    static constexpr int kGenreConcurrency = 6;
    static constexpr int kStudiosPerServer = 45;
    static constexpr int kStudioPageSize = 200;

    // The "Fields" and "EnableImageTypes" of every row query (the row projection).
    static const QString &rowItemFields();
    static const QString &rowImageTypes();

    // preferences: the row sorting and parental settings, read on every request.
    // clock: its wall time ages the cached sessions (the system's when empty).
    MultiServerRepository(std::shared_ptr<SignedInServerDirectory> directory, UserPreferences &preferences,
                          std::shared_ptr<Clock> clock = {});
    ~MultiServerRepository();
    MultiServerRepository(const MultiServerRepository &) = delete;
    MultiServerRepository &operator=(const MultiServerRepository &) = delete;

    void setServerTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds serverTimeLimit() const { return m_timeLimit; }
    // Whether this instance still serves the current session (see registeredInstanceCheck).
    void setCurrentCheck(std::function<bool()> check) { m_isCurrent = std::move(check); }
    bool isCurrent() const;
    // Releases the clients made for the fan-out.
    void dispose();

    // ---- signed-in servers ------------------------------------------------
    // In the stored servers' order; the same list object for 5 seconds.
    QCoro::Task<ServerUserSessions> getLoggedInServers();

    using PerServerFetch = std::function<QCoro::Task<AggregatedItemList>(const ServerUserSession &)>;
    // Every server at once, each under the time limit ("<label> from <server
    // name>"); a failed or late server gives an empty list. Raises StateError
    // "MultiServer: all servers failed to load <label>" when every one failed.
    QCoro::Task<std::vector<AggregatedItemList>> gatherPerServer(ServerUserSessions sessions, PerServerFetch fetch,
                                                                 QString label);

    using SearchFn = std::function<QCoro::Task<AggregatedItemList>(std::shared_ptr<SearchRepository>)>;
    // One list per signed-in server, each stamped with that server's id.
    QCoro::Task<std::vector<AggregatedItemList>> searchEachServer(SearchFn search, QString label);

    // The client the fan-out asks a server with, as the user its rows of that
    // server came from; null before the fan-out has reached the server.
    std::shared_ptr<MediaServerClient> signedInClient(const QString &serverId) const;

    // The image interface of the server's client (the fan-out's own, the
    // application's registered one, else the active one); null when none.
    std::shared_ptr<ImageApi> getImageApiForServer(const QString &serverId);

    // ---- home rows ----------------------------------------------------------
    QCoro::Task<HomeRow> getAggregatedResume();
    QCoro::Task<HomeRow> getAggregatedResumeAudio();
    QCoro::Task<HomeRow> getAggregatedNextUp();
    QCoro::Task<std::vector<HomeRow>> getAggregatedLatestMediaRows();
    QCoro::Task<HomeRow> getAggregatedCollections(QString sortKey, QString sortOrder);
    QCoro::Task<HomeRow> getAggregatedFavorites(std::optional<QStringList> itemTypes, QString rowId, QString sortKey,
                                                QString sortOrder, QString title);
    QCoro::Task<HomeRow> getAggregatedAudioAlbums(QString sortKey, QString sortOrder);
    QCoro::Task<HomeRow> getAggregatedAudioArtists(QString sortKey, QString sortOrder);

    // ---- libraries and catalogues --------------------------------------------
    // Concurrent callers share one pending load; nothing is kept afterwards.
    QCoro::Task<std::vector<AggregatedLibrary>> getAggregatedLibraries();
    QCoro::Task<HomeRow> getAggregatedLibraryTiles(HomeRowType rowType);
    QCoro::Task<HomeRow> getAggregatedPlaylists(QString sortKey, QString sortOrder,
                                                std::optional<QString> mediaType = std::nullopt);
    QCoro::Task<HomeRow> getAggregatedAudioPlaylists(QString sortKey, QString sortOrder);
    QCoro::Task<HomeRow> getAggregatedGenres(std::optional<QStringList> itemTypes, QString sortKey, QString sortOrder);
    QCoro::Task<HomeRow> getAggregatedStudios(QString pickedStudioIds, QString sortKey, QString sortOrder,
                                              QString title);

    // ---- paging -----------------------------------------------------------------
    // The row's items extended by one page from every server, without repeats,
    // in the row's order, and the row's new total.
    QCoro::Task<std::pair<AggregatedItemList, qint64>> loadMore(HomeRow row);
    void clearOffsets();

    // Bookkeeping by "<row id>_<server id>".
    std::optional<qint64> rowTotal(const QString &key) const;
    std::optional<qint64> rowOffset(const QString &key) const;

    // The items of one server's item-query answer, stamped with the server id,
    // without the items the parental filter blocks. FormatError when an entry
    // is not an object. Each item is moved out of the answer into its record
    // (its other members stay): copying the items cost as much again as
    // labelling them.
    static AggregatedItemList parseItems(Json &response, const QString &serverId, const ParentalFilter &filter);
    // The filter of the blocked-ratings setting now.
    std::shared_ptr<const ParentalFilter> parentalFilter() const;

    // The items of one server's page of a row, with the total it reports.
    struct ServerRows {
        AggregatedItemList items;
        std::optional<qint64> total;
    };

private:
    friend struct MultiServerOps;
    friend struct MultiServerHomeRows;
    friend struct MultiServerCatalogues;
    friend struct MultiServerPaging;

    std::shared_ptr<SignedInServerDirectory> m_directory;
    UserPreferences &m_preferences;
    std::shared_ptr<Clock> m_clock;
    std::chrono::milliseconds m_timeLimit = kServerTimeLimit;
    std::function<bool()> m_isCurrent;
    ServerUserSessions m_sessionCache;
    qint64 m_sessionCacheExpiry = 0;
    QHash<QString, qint64> m_rowOffsets;
    QHash<QString, qint64> m_rowTotals;
    std::shared_ptr<SharedOutcome<std::vector<AggregatedLibrary>>> m_librariesInFlight;
    // Clients made for servers whose registered client holds another user.
    QHash<QString, std::shared_ptr<MediaServerClient>> m_ownClients;
};

} // namespace tarvo
