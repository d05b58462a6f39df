/*
 * Builds the location strings the router opens, and answers a few questions about paths that
 * decide how player, sign-in and root pages are treated. Each builder takes raw ids and names,
 * encodes them or hands them to a helper in locations, and returns a path with its query; nothing
 * here navigates or keeps state. The builders and path tests work as a pair: the tests compare
 * literal paths and prefixes the builders write, so a renamed route has to change in both.
 * DestinationsQml adds no rules of its own; it turns QML arguments into option structs and
 * forwards to Destinations.
 */
#include "ui/navigation/destinations.h"

#include "ui/navigation/global_redirect.h"
#include "ui/navigation/location_encoding.h"

#include "data/requests/seerr_shortcuts.h"

#include <QVariant>

namespace tarvo {

using locations::componentEncode;
using locations::queryEncode;

// Ids are written through componentEncode even where the location format
// inserts them unchanged: for the usual ids (hex, digits, names without
// reserved characters) the text is identical, and an id carrying "/", "?",
// "#" or "%" cannot change which route opens. The router decodes each path
// segment and query value once.
namespace {
// Expects the raw id. The router decodes once, so an id that was already encoded by the caller
// would reach the page still carrying its escapes.
QString destinationsId(const QString &id)
{
    return componentEncode(id);
}

// Joins without escaping anything, so each part must already be a finished key=value with its
// value encoded. With no parts the path comes back without a trailing "?"; "/item/42" with
// "serverId=s1" and "autoPlay=true" gives "/item/42?serverId=s1&autoPlay=true".
QString destinationsJoinQuery(const QString &path, const QStringList &parts)
{
    return parts.isEmpty() ? path : path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}
} // namespace

// DeepLinkService::routeForDeepLink puts together the same "/item/" location by hand, with the
// same serverId and autoPlay keys, so a change of the format here must be made there too.
QString Destinations::item(const QString &itemId, const ItemOptions &options)
{
    QStringList parts;
    // Tests for presence, not content: an engaged but empty serverId still writes "serverId=". The
    // other two options are left out when false or empty.
    if (options.serverId)
        parts << QStringLiteral("serverId=") + destinationsId(*options.serverId);
    if (options.autoPlay)
        parts << QStringLiteral("autoPlay=true");
    if (!options.seasonContext.isEmpty())
        parts << QStringLiteral("seasonContext=") + queryEncode(options.seasonContext);
    return destinationsJoinQuery(QStringLiteral("/item/") + destinationsId(itemId), parts);
}

// The author page hangs below the book's item path, as in "/item/7/author?name=...". The name is
// written even when empty, while personId and serverId are left out when empty, so the location
// has a query in every case.
QString Destinations::bookAuthor(const QString &bookId, const QString &name, const QString &personId,
                                 const QString &serverId)
{
    QStringList parts{QStringLiteral("name=") + queryEncode(name)};
    if (!personId.isEmpty())
        parts << QStringLiteral("personId=") + queryEncode(personId);
    if (!serverId.isEmpty())
        parts << QStringLiteral("serverId=") + queryEncode(serverId);
    return destinationsJoinQuery(QStringLiteral("/item/") + destinationsId(bookId) + QStringLiteral("/author"), parts);
}

// Picks the page from the item's type, taking the first test that matches; a type that none of
// them knows opens the ordinary item page. The type names are compared exactly, including case.
QString Destinations::itemOrPhoto(const QString &itemId, const QString &itemType, const QString &channelId,
                                  const QString &serverId)
{
    if (itemType == QLatin1String("Photo"))
        return photo(itemId, serverId);
    if (isLiveTvChannelType(itemType))
        return liveTvChannel(itemId);
    // A programme has no page of its own among these cases: it opens the channel it runs on.
    // Without a channelId there is nothing to tune to, so it falls through to the item page with
    // its own id.
    if (isLiveTvProgramType(itemType) && !channelId.isEmpty())
        return liveTvChannel(channelId);
    if (isFolderType(itemType))
        return folder(itemId, serverId);
    // The plain string becomes an engaged optional, so the serverId key is written here even when
    // the string is empty, unlike the folder and photo branches above, which drop it.
    return item(itemId, ItemOptions{serverId, false, {}});
}

QString Destinations::folder(const QString &folderId, const QString &serverId)
{
    QString out = QStringLiteral("/folder/") + destinationsId(folderId);
    if (!serverId.isEmpty())
        out += QStringLiteral("?serverId=") + componentEncode(serverId);
    return out;
}

// The path lies under "/player/", which makes isPlayerRoute count the photo page as a player page.
QString Destinations::photo(const QString &itemId, const QString &serverId)
{
    QStringList parts;
    if (!serverId.isEmpty())
        parts << QStringLiteral("serverId=") + destinationsId(serverId);
    return destinationsJoinQuery(QStringLiteral("/player/photo/") + destinationsId(itemId), parts);
}

// The channel goes into the query and not into the path, so the path stays "/live-tv/player" for
// every channel; isPlayerRoute compares against exactly that text.
QString Destinations::liveTvChannel(const QString &channelId)
{
    return QStringLiteral("/live-tv/player?channelId=") + queryEncode(channelId);
}

// Parts are written in the order types, favorites, serverId, and defaults are left out, so a
// library without options is just "/library/" and its id.
QString Destinations::library(const QString &libraryId, const LibraryOptions &options)
{
    QStringList parts;
    if (!options.itemTypes.isEmpty()) {
        QStringList types;
        // Each type is encoded by itself before joining, which keeps the separating commas
        // literal: Movie and Series become "types=Movie,Series".
        for (const QString &type : options.itemTypes)
            types << componentEncode(type);
        parts << QStringLiteral("types=") + types.join(QLatin1Char(','));
    }
    if (options.favorites)
        parts << QStringLiteral("favorites=1");
    if (!options.serverId.isEmpty())
        parts << QStringLiteral("serverId=") + queryEncode(options.serverId);
    return destinationsJoinQuery(QStringLiteral("/library/") + destinationsId(libraryId), parts);
}

// The id stands between two fixed segments, so encoding matters doubly: a bare "/" in it would
// push "genres" out of its place.
QString Destinations::libraryGenresOf(const QString &libraryId)
{
    return QStringLiteral("/library/") + destinationsId(libraryId) + QStringLiteral("/genres");
}

// The name forms the path segment and the id travels in the query. genreId is written
// unconditionally, so the parts are never empty and the "?" can be added without asking.
QString Destinations::genre(const QString &genreName, const QString &genreId, const GenreOptions &options)
{
    QStringList parts;
    parts << QStringLiteral("genreId=") + destinationsId(genreId);
    if (options.parentId)
        parts << QStringLiteral("parentId=") + destinationsId(*options.parentId);
    if (options.includeType)
        parts << QStringLiteral("includeType=") + destinationsId(*options.includeType);
    return QStringLiteral("/genre/") + componentEncode(genreName) + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

QString Destinations::studio(const QString &studioName)
{
    return QStringLiteral("/studio/") + componentEncode(studioName);
}

QString Destinations::collection(const QString &collectionId)
{
    return QStringLiteral("/collection/") + destinationsId(collectionId);
}

QString Destinations::musicLibrary(const QString &libraryId)
{
    return QStringLiteral("/music/") + destinationsId(libraryId);
}

QString Destinations::bookLibrary(const QString &libraryId, const QString &collectionType)
{
    QString out = QStringLiteral("/books/") + destinationsId(libraryId);
    if (!collectionType.isEmpty())
        out += QStringLiteral("?collectionType=") + componentEncode(collectionType);
    return out;
}

// Unlike folder and bookLibrary, this writes the query key even when serverId is empty.
QString Destinations::book(const QString &itemId, const QString &serverId)
{
    return QStringLiteral("/player/book/") + destinationsId(itemId) + QStringLiteral("?serverId=") +
           componentEncode(serverId);
}

QString Destinations::searchWith(const QString &query)
{
    return QStringLiteral("/search?query=") + componentEncode(query);
}

// Either argument may be empty. With both empty the bare path is returned; otherwise only the
// filled ones are written, videoId ahead of url.
QString Destinations::trailer(const QString &url, const QString &videoId)
{
    if (url.isEmpty() && videoId.isEmpty())
        return QStringLiteral("/player/trailer");
    // These pairs hold raw text, in contrast to the string lists elsewhere, whose values are
    // encoded before they are added.
    locations::QueryPairs query;
    if (!videoId.isEmpty())
        query.emplace_back(QStringLiteral("videoId"), videoId);
    if (!url.isEmpty())
        query.emplace_back(QStringLiteral("url"), url);
    return locations::withUriQuery(QStringLiteral("/player/trailer"), query);
}

QString Destinations::gamesLibrary(const QString &libraryId)
{
    return QStringLiteral("/games/") + componentEncode(libraryId);
}

// The system's name is an extra in the query; the two ids in the path alone pick the library and
// the system.
QString Destinations::gameSystemOf(const QString &libraryId, const QString &systemId, const QString &name)
{
    QString out = QStringLiteral("/games/") + componentEncode(libraryId) + QStringLiteral("/system/") +
                  componentEncode(systemId);
    if (!name.isEmpty())
        out += QStringLiteral("?name=") + queryEncode(name);
    return out;
}

QString Destinations::gameDetailOf(const QString &libraryId, const QString &gameId)
{
    return QStringLiteral("/game/") + componentEncode(libraryId) + QLatin1Char('/') + componentEncode(gameId);
}

// Flags are written only when they differ from the plain case, so a missing key has a meaning: no
// "hw" stands for hardware rendering on, no "fresh" for not starting afresh. With core "c1",
// startFresh and hardware rendering on, library "a" and game "b" give
// "/game-player/a/b?core=c1&fresh=1".
QString Destinations::gamePlayerOf(const QString &libraryId, const QString &gameId, const GamePlayerOptions &options)
{
    QStringList parts;
    // Written even when empty, which guarantees at least one part for the "?" in the return below.
    parts << QStringLiteral("core=") + queryEncode(options.core);
    if (!options.romFile.isEmpty())
        parts << QStringLiteral("romFile=") + queryEncode(options.romFile);
    // A missing biosId and an empty one mean the same here, both leaving the key out.
    if (options.biosId && !options.biosId->isEmpty())
        parts << QStringLiteral("bios=") + queryEncode(*options.biosId);
    if (!options.name.isEmpty())
        parts << QStringLiteral("name=") + queryEncode(options.name);
    if (options.startFresh)
        parts << QStringLiteral("fresh=1");
    if (options.forceEmulatorPage)
        parts << QStringLiteral("backend=emulatorjs");
    if (!options.hardwareRendering)
        parts << QStringLiteral("hw=0");
    return QStringLiteral("/game-player/") + componentEncode(libraryId) + QLatin1Char('/') +
           componentEncode(gameId) + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

// Type and title are trimmed before they are tested, so a title of blanks counts as absent and
// writes no key. When both are absent the path is returned without a query.
QString Destinations::seerrMedia(const QString &tmdbId, const QString &mediaType, const QString &title)
{
    const QString path = QStringLiteral("/seerr/media/") + tmdbId;
    const QString type = mediaType.trimmed();
    const QString name = title.trimmed();
    if (type.isEmpty() && name.isEmpty())
        return locations::pathEncode(path);
    locations::QueryPairs pairs;
    if (!type.isEmpty())
        pairs.emplace_back(QStringLiteral("mediaType"), type);
    if (!name.isEmpty())
        pairs.emplace_back(QStringLiteral("title"), name);
    return locations::withUriQuery(path, pairs);
}

QString Destinations::seerrBrowseWith(const QString &filterId, const QString &filterName, const QString &filterType,
                                      const QString &mediaType)
{
    return locations::withUriQuery(QStringLiteral("/seerr/browse"), {{QStringLiteral("filterId"), filterId},
                                                                     {QStringLiteral("filterName"), filterName},
                                                                     {QStringLiteral("mediaType"), mediaType},
                                                                     {QStringLiteral("filterType"), filterType}});
}

// Movies and series share the browse page and differ in mediaType, "movie" or "tv"; the label is
// used for these two alone, as the page's filterName. Issues are a tab of the requests page, not a
// route of their own.
QString Destinations::seerrShortcut(SeerrShortcut shortcut, const QString &label)
{
    switch (shortcut) {
    case SeerrShortcut::discover: return QStringLiteral("/seerr/discover");
    case SeerrShortcut::movies:
    case SeerrShortcut::series:
        return locations::withUriQuery(
            QStringLiteral("/seerr/browse"),
            {{QStringLiteral("filterName"), label},
             {QStringLiteral("mediaType"), shortcut == SeerrShortcut::series ? QStringLiteral("tv") : QStringLiteral("movie")}});
    case SeerrShortcut::requests: return QStringLiteral("/seerr/requests");
    case SeerrShortcut::issues: return QStringLiteral("/seerr/requests?tab=issues");
    }
    // Reached for a value that none of the cases names; the caller then gets an empty location.
    return {};
}

QString Destinations::seerrPerson(const QString &personId)
{
    return QStringLiteral("/seerr/person/") + destinationsId(personId);
}

QString Destinations::seerrCollection(const QString &collectionId)
{
    return QStringLiteral("/seerr/collection/") + destinationsId(collectionId);
}

QString Destinations::adminUser(const QString &userId)
{
    return QStringLiteral("/admin/users/") + destinationsId(userId);
}

QString Destinations::adminLibrary(const QString &libraryId)
{
    return QStringLiteral("/admin/libraries/") + destinationsId(libraryId);
}

QString Destinations::adminTask(const QString &taskId)
{
    return QStringLiteral("/admin/tasks/") + destinationsId(taskId);
}

QString Destinations::adminPlugin(const QString &pluginId)
{
    return QStringLiteral("/admin/plugins/") + destinationsId(pluginId);
}

QString Destinations::adminMetadata(const QString &itemId)
{
    return QStringLiteral("/admin/metadata/") + destinationsId(itemId);
}

// The file name is one path segment, so it is encoded like an id: a "/" within it must not start
// another segment.
QString Destinations::adminLogFile(const QString &fileName)
{
    return QStringLiteral("/admin/logs/") + componentEncode(fileName);
}

bool Destinations::isFolderType(const QString &type)
{
    return type == QLatin1String("Folder") || type == QLatin1String("CollectionFolder") ||
           type == QLatin1String("UserView");
}

bool Destinations::isLiveTvProgramType(const QString &type)
{
    return type == QLatin1String("Program") || type == QLatin1String("LiveTvProgram");
}

bool Destinations::isLiveTvChannelType(const QString &type)
{
    return type == QLatin1String("TvChannel") || type == QLatin1String("LiveTvChannel");
}

// Takes a path without its query. The live TV test is an exact match, so "/live-tv/player" counts
// while the full location "/live-tv/player?channelId=5" does not. The other two are prefixes
// ending in "/", so "/player/trailer" counts and "/player" alone does not.
bool Destinations::isPlayerRoute(const QString &path)
{
    return path.startsWith(QLatin1String("/player/")) || path == QLatin1String("/live-tv/player") ||
           path.startsWith(QLatin1String("/game-player/"));
}

// The open paths are listed in GlobalRedirect, so a path added there becomes a sign-in route here
// as well; "/_diag" is the one exception made.
bool Destinations::isSignInRoute(const QString &path)
{
    return GlobalRedirect::isOpenPath(path) && path != QLatin1String("/_diag");
}

// A narrower set than isPlayerRoute: of the pages below "/player/" only video qualifies, while
// photo, book and trailer do not. Every game player page does, whatever ids follow.
bool Destinations::routeReadsBackKey(const QString &path)
{
    return path == QLatin1String("/player/video") || path.startsWith(QLatin1String("/game-player/"));
}

bool Destinations::rootReadsBackKey(const QString &path)
{
    // The first-run setup moves focus to its Skip button first, then skips;
    // the sign-in page leads back to its server's user picker.
    return path == QLatin1String("/setup") || path == QLatin1String("/login");
}

// An empty result means that there is no location to go back to: for an unknown path, for home
// itself, for the setup and for the open paths. Any other path leads home, so "/search" gives
// "/home".
QString Destinations::rootBackLocation(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("/home") || path == QLatin1String("/setup")
        || GlobalRedirect::isOpenPath(path))
        return {};
    return QStringLiteral("/home");
}

// --- QML face ---------------------------------------------------------------

namespace {
// Lets QML leave an option out: undefined arrives as an invalid QVariant and null as a null one,
// and both become none. An empty string is a value and stays engaged, so item("42", "") still
// writes "serverId=".
std::optional<QString> destinationsOptional(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}
} // namespace

QString DestinationsQml::item(const QString &itemId, const QVariant &serverId, bool autoPlay,
                              const QString &seasonContext) const
{
    return Destinations::item(itemId, {destinationsOptional(serverId), autoPlay, seasonContext});
}

QString DestinationsQml::itemOrPhoto(const QString &itemId, const QString &itemType, const QString &channelId,
                                     const QString &serverId) const
{
    return Destinations::itemOrPhoto(itemId, itemType, channelId, serverId);
}

QString DestinationsQml::folder(const QString &folderId, const QString &serverId) const
{
    return Destinations::folder(folderId, serverId);
}

QString DestinationsQml::photo(const QString &itemId, const QString &serverId) const
{
    return Destinations::photo(itemId, serverId);
}

QString DestinationsQml::liveTvChannel(const QString &channelId) const
{
    return Destinations::liveTvChannel(channelId);
}

QString DestinationsQml::library(const QString &libraryId, bool favorites, const QStringList &itemTypes,
                                 const QString &serverId) const
{
    // The options are filled by position, so the order of the struct's fields matters here, not
    // their names.
    return Destinations::library(libraryId, {favorites, itemTypes, serverId});
}

QString DestinationsQml::libraryGenresOf(const QString &libraryId) const
{
    return Destinations::libraryGenresOf(libraryId);
}

QString DestinationsQml::genre(const QString &genreName, const QString &genreId, const QVariant &parentId,
                               const QVariant &includeType) const
{
    return Destinations::genre(genreName, genreId,
                               {destinationsOptional(parentId), destinationsOptional(includeType)});
}

QString DestinationsQml::studio(const QString &studioName) const { return Destinations::studio(studioName); }

QString DestinationsQml::collection(const QString &collectionId) const
{
    return Destinations::collection(collectionId);
}

QString DestinationsQml::musicLibrary(const QString &libraryId) const
{
    return Destinations::musicLibrary(libraryId);
}

QString DestinationsQml::bookLibrary(const QString &libraryId, const QString &collectionType) const
{
    return Destinations::bookLibrary(libraryId, collectionType);
}

QString DestinationsQml::book(const QString &itemId, const QString &serverId) const
{
    return Destinations::book(itemId, serverId);
}

QString DestinationsQml::searchWith(const QString &query) const { return Destinations::searchWith(query); }

QString DestinationsQml::trailer(const QString &url, const QString &videoId) const
{
    return Destinations::trailer(url, videoId);
}

QString DestinationsQml::gamesLibrary(const QString &libraryId) const
{
    return Destinations::gamesLibrary(libraryId);
}

QString DestinationsQml::gameSystemOf(const QString &libraryId, const QString &systemId, const QString &name) const
{
    return Destinations::gameSystemOf(libraryId, systemId, name);
}

QString DestinationsQml::gameDetailOf(const QString &libraryId, const QString &gameId) const
{
    return Destinations::gameDetailOf(libraryId, gameId);
}

QString DestinationsQml::gamePlayerOf(const QString &libraryId, const QString &gameId, const QString &core,
                                      const QString &romFile, const QVariant &biosId, const QString &name,
                                      bool startFresh, bool forceEmulatorPage, bool hardwareRendering) const
{
    // Also filled by position, and the last three are all bool: swapping those fields in the
    // struct would still compile and would quietly exchange the flags.
    return Destinations::gamePlayerOf(libraryId, gameId,
                                      {core, romFile, destinationsOptional(biosId), name, startFresh,
                                       forceEmulatorPage, hardwareRendering});
}

QString DestinationsQml::seerrMedia(const QString &tmdbId, const QString &mediaType, const QString &title) const
{
    return Destinations::seerrMedia(tmdbId, mediaType, title);
}

QString DestinationsQml::seerrBrowseWith(const QString &filterId, const QString &filterName,
                                         const QString &filterType, const QString &mediaType) const
{
    return Destinations::seerrBrowseWith(filterId, filterName, filterType, mediaType);
}

QString DestinationsQml::seerrPerson(const QString &personId) const { return Destinations::seerrPerson(personId); }

QString DestinationsQml::seerrCollection(const QString &collectionId) const
{
    return Destinations::seerrCollection(collectionId);
}

QString DestinationsQml::adminUser(const QString &userId) const { return Destinations::adminUser(userId); }

QString DestinationsQml::adminLibrary(const QString &libraryId) const
{
    return Destinations::adminLibrary(libraryId);
}

QString DestinationsQml::adminTask(const QString &taskId) const { return Destinations::adminTask(taskId); }

QString DestinationsQml::adminPlugin(const QString &pluginId) const { return Destinations::adminPlugin(pluginId); }

QString DestinationsQml::adminMetadata(const QString &itemId) const { return Destinations::adminMetadata(itemId); }

QString DestinationsQml::adminLogFile(const QString &fileName) const
{
    return Destinations::adminLogFile(fileName);
}

bool DestinationsQml::isPlayerRoute(const QString &path) const { return Destinations::isPlayerRoute(path); }
bool DestinationsQml::isSignInRoute(const QString &path) const { return Destinations::isSignInRoute(path); }

bool DestinationsQml::routeReadsBackKey(const QString &path) const
{
    return Destinations::routeReadsBackKey(path);
}

} // namespace tarvo
