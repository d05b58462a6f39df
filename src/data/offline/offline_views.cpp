/*
 * Sorts downloads into five fixed libraries known by their string ids, and supplies what a library
 * list needs: names, collection types, default item types and a folder item. viewForType leads
 * from an item type to its library; topLevelTypes leads back, but to fewer types. Both, like the
 * name and collection type lookups, fall through to the videos library, so an unknown value still
 * gets an answer.
 */
#include "data/offline/offline_views.h"

#include "l10n/app_localizations.h"

namespace tarvo {

const QStringList &OfflineViews::all()
{
    static const QStringList ids = {kMovies, kTvShows, kMusic, kBooks, kVideos};
    return ids;
}

QString OfflineViews::viewForType(const QString &type)
{
    if (type == QLatin1String("Movie"))
        return kMovies;
    if (type == QLatin1String("Series") || type == QLatin1String("Season") || type == QLatin1String("Episode"))
        return kTvShows;
    if (type == QLatin1String("Audio") || type == QLatin1String("MusicAlbum") || type == QLatin1String("MusicArtist"))
        return kMusic;
    if (type == QLatin1String("Book") || type == QLatin1String("AudioBook"))
        return kBooks;
    // Video and MusicVideo end here along with every type not named above; so does "movie",
    // because its case differs.
    return kVideos;
}

QString OfflineViews::nameFor(const QString &viewId)
{
    const AppLocalizations l10n = currentAppLocalizations();
    if (viewId == kMovies)
        return l10n.movies();
    if (viewId == kTvShows)
        return l10n.tvShows();
    if (viewId == kMusic)
        return l10n.music();
    if (viewId == kBooks)
        return l10n.books();
    return l10n.videos();
}

QString OfflineViews::collectionTypeFor(const QString &viewId)
{
    if (viewId == kMovies)
        return QStringLiteral("movies");
    if (viewId == kTvShows)
        return QStringLiteral("tvshows");
    if (viewId == kMusic)
        return QStringLiteral("music");
    if (viewId == kBooks)
        return QStringLiteral("books");
    return QStringLiteral("homevideos");
}

// Children are left out where a parent stands for them: viewForType puts an Episode in the TV
// library, yet the type listed here is Series, and for music it is MusicAlbum.
QStringList OfflineViews::topLevelTypes(const QString &viewId)
{
    if (viewId == kMovies)
        return {QStringLiteral("Movie")};
    if (viewId == kTvShows)
        return {QStringLiteral("Series")};
    if (viewId == kMusic)
        return {QStringLiteral("MusicAlbum")};
    if (viewId == kBooks)
        return {QStringLiteral("Book"), QStringLiteral("AudioBook")};
    return {QStringLiteral("Video"), QStringLiteral("MusicVideo")};
}

nlohmann::json OfflineViews::viewStub(const QString &viewId, const QString &serverId)
{
    // The empty image containers are present so that a reader finds no images instead of a missing
    // key.
    return {{"Id", viewId.toStdString()},
            {"Name", nameFor(viewId).toStdString()},
            {"Type", "CollectionFolder"},
            {"CollectionType", collectionTypeFor(viewId).toStdString()},
            {"ServerId", serverId.toStdString()},
            {"IsFolder", true},
            {"ImageTags", nlohmann::json::object()},
            {"BackdropImageTags", nlohmann::json::array()}};
}

} // namespace tarvo
