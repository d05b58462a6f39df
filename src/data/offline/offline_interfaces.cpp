/*
 * Answers server interfaces from the catalogue while offline. Image lookups try the item's own
 * files, then mostly those of its parent, and end with the address the online interface builds.
 * The rating calls differ only in the change they describe and meet in queueRating(), while
 * operations that need the server throw offlineUnavailable(). The catalogue, online interface,
 * rating store and repository are held by reference and must outlive the objects here.
 */
#include "data/offline/offline_interfaces.h"

#include "data/offline/offline_catalog.h"
#include "data/offline/offline_errors.h"
#include "data/offline/offline_views.h"
#include "data/repositories/offline_repository.h"
#include "data/services/sync_service.h"

#include <server_core/models/display_preferences.h>
#include <server_core/models/server_user.h>

#include <QDir>
#include <QSet>
#include <QUrl>

namespace tarvo {

namespace {

// A path that is present but empty counts as no file.
bool isSet(const std::optional<QString> &path) { return path && !path->isEmpty(); }

// A downloaded file as an image source: a file URL, which every image
// element reads as the file (a bare path would be taken relative to the
// page that shows it).
QString imageSource(const QString &path)
{
    return QDir::isAbsolutePath(path) ? QUrl::fromLocalFile(path).toString() : path;
}

// Ids may come as text or as numbers: 42 gives "42". Other kinds give their JSON text, such as
// "true"; an absent key and null both give no value.
std::optional<QString> textOf(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<std::int64_t>());
    return QString::fromStdString(it->dump());
}

} // namespace

bool offlineEntryVisible(const OfflineEntry &entry, const ParentalFilterSource &filter)
{
    // An entry is visible when there is no filter source, when the source returns null, or when
    // the filter is inactive. The source is asked on each call, so a change of profile counts from
    // the next one.
    if (!filter)
        return true;
    const std::shared_ptr<const ParentalFilter> active = filter();
    return !active || !active->isActive() || !active->isBlockedRaw(entry.raw());
}

// Image interface.

OfflineImageApi::OfflineImageApi(const OfflineCatalog &catalog, const ImageApi &online)
    : m_catalog(catalog), m_online(online)
{
}

QString OfflineImageApi::getPrimaryImageUrl(const QString &itemId, std::optional<int> maxWidth,
                                            std::optional<int> maxHeight, const std::optional<QString> &tag) const
{
    if (const OfflineEntryPtr entry = m_catalog.byId(itemId)) {
        if (isSet(entry->row.posterPath))
            return imageSource(*entry->row.posterPath);
        // The first parent named decides, even when it has no poster.
        std::optional<QString> parent = entry->row.seriesId;
        // The series id comes from the row, the other two from the JSON. An episode whose series
        // has no poster goes straight to the online address, even if its season has one.
        if (!parent)
            parent = textOf(entry->raw(), "AlbumId");
        if (!parent)
            parent = textOf(entry->raw(), "SeasonId");
        if (parent) {
            if (const OfflineEntryPtr owner = m_catalog.byId(*parent); owner && isSet(owner->row.posterPath))
                return imageSource(*owner->row.posterPath);
        }
    }
    // The size limits and the tag matter only here; a local file is returned as it is.
    return m_online.getPrimaryImageUrl(itemId, maxWidth, maxHeight, tag);
}

QString OfflineImageApi::getBackdropImageUrl(const QString &itemId, int maxWidth, int index,
                                             const std::optional<QString> &tag) const
{
    // The series' backdrop comes before the item's own poster, so an episode shows a wide picture
    // where there is one. The index is not used for local files: index 2 gives the same file as 0.
    if (const OfflineEntryPtr entry = m_catalog.byId(itemId)) {
        if (isSet(entry->row.backdropPath))
            return imageSource(*entry->row.backdropPath);
        if (entry->row.seriesId) {
            if (const OfflineEntryPtr series = m_catalog.byId(*entry->row.seriesId); series && isSet(series->row.backdropPath))
                return imageSource(*series->row.backdropPath);
        }
        if (isSet(entry->row.posterPath))
            return imageSource(*entry->row.posterPath);
    }
    return m_online.getBackdropImageUrl(itemId, maxWidth, index, tag);
}

QString OfflineImageApi::getThumbImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const
{
    if (const OfflineEntryPtr entry = m_catalog.byId(itemId)) {
        if (isSet(entry->row.thumbPath))
            return imageSource(*entry->row.thumbPath);
        // The item's own backdrop is preferred to the thumb of its series.
        if (isSet(entry->row.backdropPath))
            return imageSource(*entry->row.backdropPath);
        if (entry->row.seriesId) {
            if (const OfflineEntryPtr series = m_catalog.byId(*entry->row.seriesId)) {
                // The series' backdrop only when it has no thumb path at all.
                const std::optional<QString> &thumb = series->row.thumbPath ? series->row.thumbPath
                                                                             : series->row.backdropPath;
                // A series with an empty thumb path and a backdrop file fails this test, and the
                // online address is used. With no thumb path at all, the same backdrop would be
                // returned.
                if (isSet(thumb))
                    return imageSource(*thumb);
            }
        }
    }
    return m_online.getThumbImageUrl(itemId, maxWidth, tag);
}

QString OfflineImageApi::getLogoImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const
{
    if (const OfflineEntryPtr entry = m_catalog.byId(itemId)) {
        if (isSet(entry->row.logoPath))
            return imageSource(*entry->row.logoPath);
        // No poster or backdrop stands in for a logo; after the series only the online address is
        // left.
        if (entry->row.seriesId) {
            if (const OfflineEntryPtr series = m_catalog.byId(*entry->row.seriesId); series && isSet(series->row.logoPath))
                return imageSource(*series->row.logoPath);
        }
    }
    return m_online.getLogoImageUrl(itemId, maxWidth, tag);
}

QString OfflineImageApi::getBannerImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const
{
    // The catalogue is not consulted for banners, and neither is it for the chapter, user and
    // trickplay pictures below.
    return m_online.getBannerImageUrl(itemId, maxWidth, tag);
}

QString OfflineImageApi::getChapterImageUrl(const QString &itemId, int chapterIndex, int maxWidth,
                                            const std::optional<QString> &tag) const
{
    return m_online.getChapterImageUrl(itemId, chapterIndex, maxWidth, tag);
}

QString OfflineImageApi::getUserImageUrl(const QString &userId) const { return m_online.getUserImageUrl(userId); }

QString OfflineImageApi::getTrickplayTileImageUrl(const QString &itemId, int tileIndex,
                                                  const std::optional<QString> &mediaSourceId, int tileWidth) const
{
    return m_online.getTrickplayTileImageUrl(itemId, tileIndex, mediaSourceId, tileWidth);
}

// User views.

OfflineUserViewsApi::OfflineUserViewsApi(const OfflineCatalog &catalog, ParentalFilterSource filter)
    : m_catalog(catalog), m_filter(std::move(filter))
{
}

QCoro::Task<nlohmann::json> OfflineUserViewsApi::getUserViews(bool)
{
    // The reference stays good because this coroutine never suspends, so no rebuild can replace
    // the list while it runs.
    const std::vector<OfflineEntryPtr> &entries = m_catalog.entries();
    // All views carry the server id of the first row, whether or not that entry is visible.
    const QString serverId = entries.empty() ? QString() : entries.front()->row.serverId;
    QSet<QString> present;
    for (const OfflineEntryPtr &entry : entries) {
        // A library whose downloads are all blocked is left out, so its existence is not shown
        // either.
        if (offlineEntryVisible(*entry, m_filter))
            present.insert(OfflineViews::viewForType(entry->type()));
    }
    nlohmann::json items = nlohmann::json::array();
    // Walks the fixed list and not the set, because a QSet has no stable order.
    for (const QString &id : OfflineViews::all()) {
        if (present.contains(id))
            items.push_back(OfflineViews::viewStub(id, serverId));
    }
    // Taken before the move below, after which the array could no longer be counted.
    const auto count = items.size();
    co_return nlohmann::json{{"Items", std::move(items)}, {"TotalRecordCount", count}};
}

// User library.

struct OfflineUserLibraryApi::RatingChange {
    // This part goes to the rating store and the patch to the stored item; the path is used only
    // to name the request in a failure.
    PendingRating pending;
    QString path;
    nlohmann::json patch;
};

OfflineUserLibraryApi::OfflineUserLibraryApi(const OfflineCatalog &catalog, PendingRatingStore &ratings,
                                             OfflineRepository &repository, ParentalFilterSource filter)
    : m_catalog(catalog), m_ratings(ratings), m_repository(repository), m_filter(std::move(filter))
{
}

QCoro::Task<nlohmann::json> OfflineUserLibraryApi::getItem(QString itemId)
{
    const OfflineEntryPtr entry = m_catalog.byId(itemId);
    // An unknown and a blocked item fail in the same way, so the caller cannot tell them apart.
    if (!entry || !offlineEntryVisible(*entry, m_filter))
        throw offlineUnavailable(QStringLiteral("/UserItems/") + itemId);
    // The JSON is copied into the result, so the caller may change it without touching the shared
    // entry.
    co_return entry->raw();
}

QCoro::Task<void> OfflineUserLibraryApi::markFavorite(QString itemId)
{
    throw offlineUnavailable(QStringLiteral("/UserFavoriteItems/") + itemId);
    // Never reached, but it makes the function a coroutine: the exception is then kept in the task
    // and appears when the caller awaits it, not at the call. The other functions that only throw
    // rely on the same line.
    co_return;
}

QCoro::Task<void> OfflineUserLibraryApi::unmarkFavorite(QString itemId)
{
    throw offlineUnavailable(QStringLiteral("/UserFavoriteItems/") + itemId);
    co_return;
}

QCoro::Task<void> OfflineUserLibraryApi::markPlayed(QString itemId)
{
    throw offlineUnavailable(QStringLiteral("/UserPlayedItems/") + itemId);
    co_return;
}

QCoro::Task<void> OfflineUserLibraryApi::unmarkPlayed(QString itemId)
{
    throw offlineUnavailable(QStringLiteral("/UserPlayedItems/") + itemId);
    co_return;
}

QCoro::Task<void> OfflineUserLibraryApi::updateUserRating(QString itemId, bool likes)
{
    RatingChange change;
    change.pending.likes = likes;
    change.path = QStringLiteral("/UserItems/") + itemId + QStringLiteral("/Rating");
    // The double braces matter: they make the object {"Likes": true}, where single ones would make
    // the array ["Likes", true].
    change.patch = {{"Likes", likes}};
    co_await queueRating(itemId, std::move(change));
}

QCoro::Task<void> OfflineUserLibraryApi::updateNumericUserRating(QString itemId, double rating)
{
    RatingChange change;
    change.pending.rating = rating;
    change.path = QStringLiteral("/UserItems/") + itemId + QStringLiteral("/UserData");
    // A numeric rating also sends a null "Likes", whereas the change above leaves "Rating" out of
    // its patch.
    change.patch = {{"Rating", rating}, {"Likes", nullptr}};
    co_await queueRating(itemId, std::move(change));
}

QCoro::Task<void> OfflineUserLibraryApi::deleteUserRating(QString itemId)
{
    RatingChange change;
    // Removal has a flag of its own, so it cannot be mistaken for a rating of 0 or a dislike.
    change.pending.clear = true;
    change.path = QStringLiteral("/UserItems/") + itemId + QStringLiteral("/Rating");
    change.patch = {{"Rating", nullptr}, {"Likes", nullptr}};
    co_await queueRating(itemId, std::move(change));
}

// Both parameters are taken by value, so they live in the coroutine's frame across the two waits.
QCoro::Task<void> OfflineUserLibraryApi::queueRating(QString itemId, RatingChange change)
{
    const OfflineEntryPtr entry = m_catalog.byId(itemId);
    // A queued rating has to name its server, so an item without an entry or a server id is
    // refused before anything is written.
    if (!entry || entry->row.serverId.isEmpty())
        throw offlineUnavailable(change.path);
    change.pending.serverId = entry->row.serverId;
    change.pending.itemId = itemId;
    // The queue comes first: if it fails, the stored item is not patched and shows no rating that
    // would never be sent. The catalogue is not changed here.
    co_await m_ratings.put(change.pending);
    co_await m_repository.patchUserData(itemId, change.patch);
}

// Users and display preferences.

QCoro::Task<ServerUser> OfflineUsersApi::getCurrentUser()
{
    throw offlineUnavailable(QStringLiteral("/Users/Me"));
    co_return ServerUser{};
}

QCoro::Task<UserConfiguration> OfflineUsersApi::getUserConfiguration()
{
    throw offlineUnavailable(QStringLiteral("/Users/Me"));
    co_return UserConfiguration{};
}

QCoro::Task<void> OfflineUsersApi::updateUserConfiguration(UserConfiguration)
{
    throw offlineUnavailable(QStringLiteral("/Users/Configuration"));
    co_return;
}

OfflineUsersApi &OfflineUsersApi::shared()
{
    // Created on the first call and shared from then on, which works because the class has no data
    // members.
    static OfflineUsersApi api;
    return api;
}

QCoro::Task<DisplayPreferences> OfflineDisplayPreferencesApi::getDisplayPreferences(QString id, QString)
{
    DisplayPreferences preferences;
    // Only the id is filled in; the other fields keep their defaults.
    preferences.id = id;
    co_return preferences;
}

QCoro::Task<void> OfflineDisplayPreferencesApi::saveDisplayPreferences(QString, DisplayPreferences, QString)
{
    // Succeeds without storing, unlike the user configuration, which throws. A screen can save its
    // layout without an error, but the next read gives defaults again.
    co_return;
}

OfflineDisplayPreferencesApi &OfflineDisplayPreferencesApi::shared()
{
    static OfflineDisplayPreferencesApi api;
    return api;
}

} // namespace tarvo
