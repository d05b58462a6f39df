/*
 * Splits the work on a row into a fetch for each server and a merge of the results. A getter takes
 * the logged-in sessions, launches one static coroutine per session, waits until all have settled
 * and hands the results to a plain function that sorts, cuts and titles the row. Libraries differ
 * in that concurrent callers share one load, and the library tiles are built from its result. The
 * static coroutines take clients, ids and queries by value, since they outlive the call that
 * starts them.
 */
#pragma once

// A part of the multi-server repository, asked through it: the aggregated libraries and the catalogue rows
// whose items need work on each server before they merge (playlists, genres
// and studios).

#include "data/repositories/multi_server_ops.h"

namespace tarvo {

class MultiServerCatalogues : public MultiServerOps {
public:
    // Keeps only a reference, so the repository must outlive this object and any getter still
    // running on it.
    explicit MultiServerCatalogues(Repo &repo) : m_repo(repo) {}

    using LibrariesOutcome = SharedOutcome<std::vector<AggregatedLibrary>>;

    // Static and given the repository as a shared pointer: it is started without being awaited,
    // and must not depend on the object or caller that started it.
    static QCoro::Task<void> runLibrariesLoad(std::shared_ptr<Repo> self, std::shared_ptr<LibrariesOutcome> outcome);
    static void finishLibrariesLoad(Repo &repo, const std::shared_ptr<LibrariesOutcome> &outcome,
                                    std::optional<std::vector<AggregatedLibrary>> libraries, std::exception_ptr failure);
    static QCoro::Task<std::vector<AggregatedLibrary>> librariesNow(Repo &repo);
    // Plain function without requests, as are the other merging steps, so it runs to its end
    // without a suspension in which state could change.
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
    // `types` must be the normalised list from getAggregatedGenres, the same one the genre query
    // was made with.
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

    // The repository's libraries and catalogue rows.
    QCoro::Task<std::vector<AggregatedLibrary>> getAggregatedLibraries();
    QCoro::Task<HomeRow> getAggregatedLibraryTiles(HomeRowType rowType);
    // Without a media type this gives the general playlists row; "Audio" gives the audio row with
    // its own id and title.
    QCoro::Task<HomeRow> getAggregatedPlaylists(QString sortKey, QString sortOrder,
                                                       std::optional<QString> mediaType = std::nullopt);
    QCoro::Task<HomeRow> getAggregatedAudioPlaylists(QString sortKey, QString sortOrder);
    QCoro::Task<HomeRow> getAggregatedGenres(std::optional<QStringList> itemTypes, QString sortKey,
                                                    QString sortOrder);
    // `pickedStudioIds` is a comma-separated list; an empty one asks for the first studios in the
    // given order. The caller supplies the title, unlike for the other rows here.
    QCoro::Task<HomeRow> getAggregatedStudios(QString pickedStudioIds, QString sortKey,
                                                     QString sortOrder, QString title);

private:
    // Also the way to the shared slot: the static load functions reach m_librariesInFlight through
    // the repository, having no object of their own.
    Repo &m_repo;
    // The load under way, which concurrent callers share.
    std::shared_ptr<LibrariesOutcome> m_librariesInFlight;
};

} // namespace tarvo
