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
class MultiServerCatalogues;
class MultiServerHomeRows;
class MultiServerPaging;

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

    // ---- the parts ---------------------------------------------------------
    // Continue watching and listening, next up, recently added and the sorted item rows.
    MultiServerHomeRows &homeRows() const { return *m_homeRows; }
    // The libraries and the catalogue rows (playlists, genres, studios).
    MultiServerCatalogues &catalogues() const { return *m_catalogues; }
    // One more page of a row from every server.
    MultiServerPaging &paging() const { return *m_paging; }

    // ---- bookkeeping ---------------------------------------------------------------
    // Forgets how far every row was read and its totals.
    void clearOffsets();
    // A row's total by "<row id>_<server id>", or by the row id for the merged row.
    std::optional<qint64> rowTotal(const QString &key) const;
    void setRowTotal(const QString &key, qint64 total) { m_rowTotals.insert(key, total); }

    // ---- what the parts share ---------------------------------------------------------
    const std::shared_ptr<SignedInServerDirectory> &directory() const { return m_directory; }
    UserPreferences &preferences() const { return m_preferences; }
    const std::shared_ptr<Clock> &clock() const { return m_clock; }
    // The client made for the server's user when its registered client holds another one.
    std::shared_ptr<MediaServerClient> ownClient(const QString &serverId) const { return m_ownClients.value(serverId); }
    void keepOwnClient(const QString &serverId, std::shared_ptr<MediaServerClient> client)
    {
        m_ownClients.insert(serverId, std::move(client));
    }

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
    std::shared_ptr<SignedInServerDirectory> m_directory;
    UserPreferences &m_preferences;
    std::shared_ptr<Clock> m_clock;
    std::chrono::milliseconds m_timeLimit = kServerTimeLimit;
    std::function<bool()> m_isCurrent;
    ServerUserSessions m_sessionCache;
    qint64 m_sessionCacheExpiry = 0;
    QHash<QString, qint64> m_rowTotals;
    // Clients made for servers whose registered client holds another user.
    QHash<QString, std::shared_ptr<MediaServerClient>> m_ownClients;
    std::unique_ptr<MultiServerHomeRows> m_homeRows;
    std::unique_ptr<MultiServerCatalogues> m_catalogues;
    std::unique_ptr<MultiServerPaging> m_paging;
};

} // namespace tarvo
