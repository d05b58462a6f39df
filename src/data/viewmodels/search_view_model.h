#pragma once

// The state behind the search page: it takes the text typed, spoken or sent
// by a remote control, waits until typing pauses, then asks every source at
// once (the libraries of the active server or of every signed-in server, the
// server's people, the live TV channels, the request service and the games
// of the companion plugin) and sorts their hits into fixed groups as each
// source answers. A newer search makes every step of an older one stale
// before it writes anything. A search scoped to one library asks only that
// library, for books and audiobooks.

#include "data/catalogue/search_helpers.h"
#include "data/models/aggregated_item.h"
#include "server_core/models/games.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class ImageApi;
class MediaServerClient;
class MultiServerRepository;
class SearchRepository;
class SeerrRepository;
class Timer;

enum class SearchState { idle, loading, ready };

// One group of hits: its catalogue title, the server item types it holds and
// at most 24 hits.
struct SearchResultGroup {
    QString title;
    QStringList itemTypes;
    AggregatedItemList items;

    SearchResultGroup copyWith(AggregatedItemList hits) const { return {title, itemTypes, std::move(hits)}; }
};

// A game of one of the companion plugin's game libraries.
struct GameSearchResult {
    QString libraryId;
    GameSummary game;
};

// A title of the request service's search, as the search page shows it.
struct SeerrSearchHit {
    QString id;
    QString mediaType; // "movie", "tv", "person", "collection" or empty
    QString title;
    QString name;
    QString releaseDate;
    QString firstAirDate;
    QString posterPath;
    int status = 0; // the media information's status; 6 is blocklisted

    bool operator==(const SeerrSearchHit &) const = default;
};

struct SearchViewModelCollaborators {
    std::shared_ptr<SearchRepository> searchRepository; // the active server's
    std::shared_ptr<MediaServerClient> client;          // the active server's: games and images
    // Given when the hits come from every signed-in server.
    std::shared_ptr<MultiServerRepository> multiServer;
    // The library of a scoped search; empty counts as none.
    std::optional<QString> libraryId;
    std::shared_ptr<Clock> clock; // the system's when none
    std::chrono::milliseconds debounce{280};
    std::chrono::milliseconds peopleLimit{10000};
};

class SearchViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kGroupLimit = 24;
    static constexpr int kSeerrLimit = 24;
    static constexpr int kGameLimit = 24;
    static const QString &partialFailureText();

    explicit SearchViewModel(SearchViewModelCollaborators collaborators, QObject *parent = nullptr);
    ~SearchViewModel() override;

    // Every change of the search field: a search 280 ms after the last one.
    void searchDebounced(const QString &text);
    // A search at once (submit, a final voice result, the route's query, retry).
    void searchImmediate(const QString &text);
    void setSource(SearchSource source);
    // The request service once it is initialised and available; none drops it.
    void setSeerrRepository(std::shared_ptr<SeerrRepository> repository);
    void dispose();

    SearchState state() const { return m_state; }
    const QString &query() const { return m_query; }
    const QList<SearchResultGroup> &groups() const { return m_groups; }
    const QList<SeerrSearchHit> &seerrResults() const { return m_seerrResults; }
    const QList<GameSearchResult> &gameResults() const { return m_gameResults; }
    const QString &errorText() const { return m_errorText; }
    // Why the whole search failed (no source found anything and one failed);
    // empty otherwise.
    const QString &failureText() const { return m_failureText; }
    bool isSearching() const { return m_isSearching; }
    SearchSource source() const { return m_source; }
    bool isScoped() const { return m_libraryId.has_value(); }
    bool hasSeerr() const { return bool(m_seerr); }

    // The image interface for an item's artwork: its own server's with
    // several servers, else the active client's.
    std::shared_ptr<ImageApi> imageApiFor(const AggregatedItem &item) const;
    // The name of the item's server; none unless two or more are signed in.
    std::optional<QString> serverNameFor(const AggregatedItem &item) const;
    // Up to five names of films, series and people for the on-screen
    // keyboard while the text is typed (in the scoped library only).
    QCoro::Task<QStringList> suggest(QString text);

    // The shown groups' titles in the current catalogue's words (after a
    // change of language); changed() when one moved.
    void retitleGroups();

    // The groups of a search in their fixed order, with no hits.
    static QList<SearchResultGroup> searchGroups();
    static QList<SearchResultGroup> bookSearchGroups();
    // Round robin over the lists: the first of each, then the second, ...
    static AggregatedItemList interleave(const QList<AggregatedItemList> &lists);

signals:
    // Everything above is one state: a search's publish moves its lists, the
    // state and the flags together.
    void changed();

private:
    struct Run;
    void clearResults();
    void startSearch(const QString &text);
    QCoro::Task<void> executeSearch(QString text);
    void publish(Run &run);
    QCoro::Task<bool> guarded(std::shared_ptr<Run> run, QCoro::Task<void> step);
    QCoro::Task<void> librarySource(std::shared_ptr<Run> run);
    QCoro::Task<void> multiServerLibrarySource(std::shared_ptr<Run> run);
    QCoro::Task<void> channelSource(std::shared_ptr<Run> run);
    QCoro::Task<void> peopleSource(std::shared_ptr<Run> run);
    QCoro::Task<void> seerrSource(std::shared_ptr<Run> run);
    QCoro::Task<void> gameSource(std::shared_ptr<Run> run);
    QCoro::Task<void> scopedLibrarySource(std::shared_ptr<Run> run);

    std::shared_ptr<SearchRepository> m_repository;
    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<MultiServerRepository> m_multiServer;
    std::optional<QString> m_libraryId;
    std::shared_ptr<Clock> m_clock;
    std::chrono::milliseconds m_debounce;
    std::chrono::milliseconds m_peopleLimit;
    std::shared_ptr<SeerrRepository> m_seerr;

    SearchState m_state = SearchState::idle;
    QString m_query;
    QList<SearchResultGroup> m_groups;
    QList<SeerrSearchHit> m_seerrResults;
    QList<GameSearchResult> m_gameResults;
    QString m_errorText;
    QString m_failureText;
    bool m_isSearching = false;
    SearchSource m_source = SearchSource::all;
    QHash<QString, QString> m_serverNames;
    bool m_disposed = false;
    std::unique_ptr<Timer> m_debounceTimer;
    // Fetched once per page visit; dropped again when fetching failed.
    std::optional<QList<GameSearchResult>> m_allGames;
    std::optional<AggregatedItemList> m_channels;
    FlowGeneration m_searches;
};

} // namespace tarvo
