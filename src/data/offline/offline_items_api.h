#pragma once

// The items interface while the server cannot be reached: every query is a
// pass over the catalogue of completed downloads, answered in the servers'
// own shapes ("Items", "TotalRecordCount", "StartIndex"), with the items the
// catalogue cannot hold (seasons of downloaded episodes, genres, studios,
// artists) made on the spot. Reads of what downloads do not carry answer
// empty; changes fail with "Not available offline". Nothing is sent.

#include "data/catalogue/parental_filter.h"

#include <server_core/api/items_api.h>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

class OfflineCatalog;
struct OfflineEntry;

class OfflineItemsApi final : public ItemsApi {
public:
    // imageFolder: the offline store's image folder (lyrics files are kept there).
    OfflineItemsApi(const OfflineCatalog &catalog, std::function<QString()> imageFolder, ParentalFilterSource filter);

    QCoro::Task<nlohmann::json> getItems(ItemsQuery query) override;
    QCoro::Task<nlohmann::json> getItem(QString itemId, std::optional<QString> fields,
                                        std::optional<QString> mediaSourceId) override;
    QCoro::Task<nlohmann::json> getSeasons(QString seriesId, std::optional<QString> fields) override;
    QCoro::Task<nlohmann::json> getEpisodes(QString seriesId, std::optional<QString> fields,
                                            std::optional<QString> seasonId) override;
    QCoro::Task<nlohmann::json> getNextUp(NextUpQuery query) override;
    QCoro::Task<nlohmann::json> getResumeItems(ResumeQuery query) override;
    QCoro::Task<nlohmann::json> getLatestItems(LatestQuery query) override;
    QCoro::Task<nlohmann::json> getRecentlyReleasedItems(RecentlyReleasedQuery query) override;
    QCoro::Task<nlohmann::json> getSimilarItems(QString itemId, int limit, std::optional<QString> bypass) override;
    QCoro::Task<nlohmann::json> getPlaylists() override;
    QCoro::Task<nlohmann::json> getPlaylistItems(QString playlistId, std::optional<int> limit,
                                                 std::optional<int> startIndex) override;
    QCoro::Task<nlohmann::json> getGenres(GenresQuery query) override;
    QCoro::Task<nlohmann::json> getStudios(StudiosQuery query) override;
    QCoro::Task<nlohmann::json> getPersons(PersonsQuery query) override;
    QCoro::Task<nlohmann::json> getArtists(ArtistsQuery query) override;
    QCoro::Task<nlohmann::json> getAlbumArtists(AlbumArtistsQuery query) override;
    QCoro::Task<nlohmann::json> getAncestors(QString itemId) override;
    QCoro::Task<nlohmann::json> getLocalTrailers(QString itemId) override;
    QCoro::Task<nlohmann::json> getSpecialFeatures(QString itemId) override;
    QCoro::Task<nlohmann::json> getIntros(QString itemId) override;
    QCoro::Task<nlohmann::json> getThemeMedia(QString itemId) override;
    QCoro::Task<nlohmann::json> getLyrics(QString itemId) override;
    QCoro::Task<nlohmann::json> getMediaSegments(QString itemId) override;
    QCoro::Task<nlohmann::json> createPlaylist(QStringList itemIds, QString name) override;
    QCoro::Task<void> renamePlaylist(QString playlistId, QString name) override;
    QCoro::Task<void> addToPlaylist(QString playlistId, QStringList itemIds) override;
    QCoro::Task<void> removeFromPlaylist(QString playlistId, QStringList entryIds) override;
    QCoro::Task<void> movePlaylistItem(QString playlistId, QString entryId, int newIndex) override;
    QCoro::Task<nlohmann::json> createCollection(QString name) override;
    QCoro::Task<void> addToCollection(QString collectionId, QStringList itemIds) override;
    QCoro::Task<void> removeFromCollection(QString collectionId, QStringList itemIds) override;
    QCoro::Task<nlohmann::json> searchRemoteSubtitles(QString itemId, QString language) override;
    QCoro::Task<void> downloadRemoteSubtitle(QString itemId, QString subtitleId) override;
    QCoro::Task<void> deleteItem(QString itemId) override;
    QCoro::Task<QueryFilterValues> getQueryFilters(std::optional<QStringList> itemTypes,
                                                   std::optional<QString> parentId) override;

private:
    using Entries = std::vector<std::shared_ptr<const OfflineEntry>>;
    // The entries the profile in force may see, in catalogue order.
    Entries visibleEntries() const;
    std::shared_ptr<const OfflineEntry> visibleById(const QString &id) const;
    Entries scope(const std::optional<QString> &parentId, const std::optional<QStringList> &itemTypes) const;
    Entries scopeIncludingChildren(const std::optional<QString> &parentId) const;
    QString firstServerId() const;

    const OfflineCatalog &m_catalog;
    std::function<QString()> m_imageFolder;
    ParentalFilterSource m_filter;
};

} // namespace tarvo
