/*
 * Maps a library's collection type to an icon name and to a localised label. The two lookups are
 * independent and ignore case, but their fallbacks differ: an unlisted type gets the folder icon,
 * while its label is the type's own text.
 */
#include "data/admin/library_kinds.h"

#include "l10n/app_localizations.h"

#include <QHash>

namespace tarvo {

QString libraryKindIcon(const std::optional<QString> &collectionType)
{
    // Built on the first call and kept for later ones. Keys must stay lower case because the type
    // is lowered before the lookup: "TvShows" becomes "tvshows" and gives "tv".
    static const QHash<QString, QString> icons{
        {"movies", "movie"},           {"tvshows", "tv"},          {"music", "music_note"},
        {"musicvideos", "music_video"}, {"books", "menu_book"},     {"photos", "photo_library"},
        {"homevideos", "videocam"},    {"boxsets", "collections_bookmark"}, {"playlists", "playlist_play"},
        {"mixed", "folder"}};
    return icons.value(collectionType.value_or(QString()).toLower(), QStringLiteral("folder"));
}

QString libraryKindLabel(const std::optional<QString> &collectionType, const AppLocalizations &tr)
{
    const QString type = collectionType.value_or(QString());
    const QString lower = type.toLower();
    if (type.isEmpty()) return tr.mixedContent();
    if (lower == QLatin1String("movies")) return tr.movies();
    if (lower == QLatin1String("tvshows")) return tr.tvShows();
    if (lower == QLatin1String("music")) return tr.music();
    if (lower == QLatin1String("musicvideos")) return tr.musicVideos();
    if (lower == QLatin1String("books")) return tr.books();
    if (lower == QLatin1String("photos")) return tr.photos();
    if (lower == QLatin1String("homevideos")) return tr.homeVideos();
    if (lower == QLatin1String("boxsets")) return tr.collections();
    if (lower == QLatin1String("playlists")) return tr.playlists();
    // Returns the spelling as received, not the lowered copy used for matching.
    return type;
}

} // namespace tarvo
