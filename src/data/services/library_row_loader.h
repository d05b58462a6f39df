#pragma once

// The rows over the user's libraries: library tiles, the merged sorted rows
// (favourites, collections, albums, artists), playlists, live TV, and the
// per-library rows of the music and book screens.
// Part of the row data source, which owns it and hands these rows to it.

#include "data/services/row_data_source.h"

namespace tarvo {

class LibraryRowLoader {
public:
    using ItemComparator = RowDataSource::ItemComparator;

    explicit LibraryRowLoader(RowQueryContext &queries) : m_queries(queries) {}

    QCoro::Task<HomeRow> loadLibraryTiles(QString serverId, HomeRowType rowType);
    QCoro::Task<HomeRow> loadFavorites(QString serverId, std::optional<QStringList> itemTypes, QString rowId,
                                       QString sortBy, QString sortOrder, QString title);
    QCoro::Task<HomeRow> loadCollections(QString serverId, QString sortBy, QString sortOrder);
    QCoro::Task<HomeRow> loadAudioAlbums(QString serverId, QString sortBy, QString sortOrder);
    QCoro::Task<HomeRow> loadAudioArtists(QString serverId, QString sortBy, QString sortOrder);
    QCoro::Task<HomeRow> loadPlaylists(QString serverId, std::optional<QString> sortBy = std::nullopt,
                                       std::optional<QString> sortOrder = std::nullopt,
                                       std::optional<QString> mediaType = std::nullopt);
    QCoro::Task<HomeRow> loadAudioPlaylists(QString serverId, QString sortBy, QString sortOrder);
    QCoro::Task<bool> hasLiveTvChannels();
    QCoro::Task<HomeRow> loadOnNow(QString serverId);
    QCoro::Task<HomeRow> loadFavoritesChannels(QString serverId);
    // The recordings the server is making now.
    QCoro::Task<HomeRow> loadActiveRecordings(QString serverId);
    QCoro::Task<HomeRow> loadLibraryCollections(QString libraryId, QString serverId);
    QCoro::Task<HomeRow> loadLibraryFavorites(QString libraryId, QString serverId, QStringList itemTypes,
                                              QString sortBy = QStringLiteral("SortName"),
                                              QString sortOrder = QStringLiteral("Ascending"));
    QCoro::Task<HomeRow> loadLibraryLastPlayed(QString libraryId, QString serverId, QStringList itemTypes);
    QCoro::Task<HomeRow> loadLibraryItemsByType(QString libraryId, QString serverId, QStringList itemTypes,
                                                QString sortBy, QString title,
                                                QString sortOrder = QStringLiteral("Ascending"));
    QCoro::Task<HomeRow> loadBookAuthors(QString libraryId, QString serverId);
    QCoro::Task<HomeRow> loadBookResume(QString libraryId, QString serverId, QStringList itemTypes, QString title);
    static std::optional<ItemComparator> mergeComparatorFor(const QString &sortBy, const QString &sortOrder);
    // Live TV channel numbers: part by part as integers, channels without a number last.
    static int compareChannelNumbers(const QString &a, const QString &b);

    QCoro::Task<HomeRow> loadSortedItemsRow(QString rowId, QStringList itemTypes, HomeRowType rowType, QString serverId,
                                            QString sortBy, QString sortOrder, QString title, bool isFavorite);
    QCoro::Task<HomeRow> loadSingleTypeRow(QString rowId, QString itemType, HomeRowType rowType, QString serverId,
                                           QString sortBy, QString sortOrder, QString title, bool audio);
    QCoro::Task<Json> bookFallback(RowItemsRequest request, Json first, QStringList itemTypes);
    QCoro::Task<AggregatedItemList> completePlaylistPage(Json response, QString serverId, bool audio);

private:
    RowQueryContext &m_queries;
};

} // namespace tarvo
