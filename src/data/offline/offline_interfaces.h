#pragma once

// The substitutes of the server's image, user-views, user-library, users and
// display-preferences interfaces while the server cannot be reached: artwork
// from the downloaded files, the downloads as synthetic libraries, single
// items from the catalogue, rating changes kept for later. None of them
// reaches the server; offline answers pass the profile's parental filter.

#include "data/catalogue/parental_filter.h"

#include <server_core/api/display_preferences_api.h>
#include <server_core/api/image_api.h>
#include <server_core/api/user_library_api.h>
#include <server_core/api/user_views_api.h>
#include <server_core/api/users_api.h>

#include <memory>

namespace tarvo {

class OfflineCatalog;
class OfflineRepository;
class PendingRatingStore;
struct OfflineEntry;

// Whether the profile in force may see an entry (its "OfficialRating").
bool offlineEntryVisible(const OfflineEntry &entry, const ParentalFilterSource &filter);

class OfflineImageApi final : public ImageApi {
public:
    // online: the server's image interface, for addresses with no downloaded file.
    OfflineImageApi(const OfflineCatalog &catalog, const ImageApi &online);

    QString getPrimaryImageUrl(const QString &itemId, std::optional<int> maxWidth, std::optional<int> maxHeight,
                               const std::optional<QString> &tag) const override;
    QString getBackdropImageUrl(const QString &itemId, int maxWidth, int index,
                                const std::optional<QString> &tag) const override;
    QString getThumbImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const override;
    QString getLogoImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const override;
    QString getBannerImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const override;
    QString getChapterImageUrl(const QString &itemId, int chapterIndex, int maxWidth,
                               const std::optional<QString> &tag) const override;
    QString getUserImageUrl(const QString &userId) const override;
    QString getTrickplayTileImageUrl(const QString &itemId, int tileIndex, const std::optional<QString> &mediaSourceId,
                                     int tileWidth) const override;

private:
    const OfflineCatalog &m_catalog;
    const ImageApi &m_online;
};

class OfflineUserViewsApi final : public UserViewsApi {
public:
    OfflineUserViewsApi(const OfflineCatalog &catalog, ParentalFilterSource filter);
    // {"Items": the libraries that hold downloads, "TotalRecordCount"}.
    QCoro::Task<nlohmann::json> getUserViews(bool includeHidden) override;

private:
    const OfflineCatalog &m_catalog;
    ParentalFilterSource m_filter;
};

class OfflineUserLibraryApi final : public UserLibraryApi {
public:
    OfflineUserLibraryApi(const OfflineCatalog &catalog, PendingRatingStore &ratings, OfflineRepository &repository,
                          ParentalFilterSource filter);

    QCoro::Task<nlohmann::json> getItem(QString itemId) override;
    // Favourite and played changes need the server: they fail and nothing is kept.
    QCoro::Task<void> markFavorite(QString itemId) override;
    QCoro::Task<void> unmarkFavorite(QString itemId) override;
    QCoro::Task<void> markPlayed(QString itemId) override;
    QCoro::Task<void> unmarkPlayed(QString itemId) override;
    // Rating changes are queued for the server and applied to the stored item.
    QCoro::Task<void> updateUserRating(QString itemId, bool likes) override;
    QCoro::Task<void> updateNumericUserRating(QString itemId, double rating) override;
    QCoro::Task<void> deleteUserRating(QString itemId) override;

private:
    struct RatingChange;
    QCoro::Task<void> queueRating(QString itemId, RatingChange change);

    const OfflineCatalog &m_catalog;
    PendingRatingStore &m_ratings;
    OfflineRepository &m_repository;
    ParentalFilterSource m_filter;
};

class OfflineUsersApi final : public UsersApi {
public:
    QCoro::Task<ServerUser> getCurrentUser() override;
    QCoro::Task<UserConfiguration> getUserConfiguration() override;
    QCoro::Task<void> updateUserConfiguration(UserConfiguration configuration) override;
    static OfflineUsersApi &shared();
};

class OfflineDisplayPreferencesApi final : public DisplayPreferencesApi {
public:
    // Empty preferences of the id; nothing is stored.
    QCoro::Task<DisplayPreferences> getDisplayPreferences(QString id, QString client) override;
    QCoro::Task<void> saveDisplayPreferences(QString id, DisplayPreferences preferences, QString client) override;
    static OfflineDisplayPreferencesApi &shared();
};

} // namespace tarvo
