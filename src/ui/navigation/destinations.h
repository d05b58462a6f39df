#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

enum class SeerrShortcut;

struct DestinationItemOptions {
    std::optional<QString> serverId;
    bool autoPlay = false;
    QString seasonContext;
};
struct DestinationLibraryOptions {
    bool favorites = false;
    QStringList itemTypes;
    QString serverId;
};
struct DestinationGenreOptions {
    std::optional<QString> parentId;
    std::optional<QString> includeType;
};
struct DestinationGamePlayerOptions {
    QString core;
    QString romFile;
    std::optional<QString> biosId;
    QString name;
    bool startFresh = false;
    bool forceEmulatorPage = false;
    bool hardwareRendering = true;
};

// The one table of route builders: every screen turns ids and options into
// location texts here, never by assembling route texts itself.
class Destinations {
public:
    using ItemOptions = DestinationItemOptions;
    using LibraryOptions = DestinationLibraryOptions;
    using GenreOptions = DestinationGenreOptions;
    using GamePlayerOptions = DestinationGamePlayerOptions;

    static QString item(const QString &itemId, const ItemOptions &options = {});
    static QString itemOrPhoto(const QString &itemId, const QString &itemType, const QString &channelId,
                               const QString &serverId);
    // The author page of a book ("/item/:itemId/author"): the author's name
    // as the book names it, the author's person id (empty: none) and the
    // book's server.
    static QString bookAuthor(const QString &bookId, const QString &name, const QString &personId,
                              const QString &serverId);
    static QString folder(const QString &folderId, const QString &serverId = {});
    // With the photo's server id when it is known (its own server's client loads it).
    static QString photo(const QString &itemId, const QString &serverId = {});
    static QString liveTvChannel(const QString &channelId);
    static QString library(const QString &libraryId, const LibraryOptions &options = {});
    static QString libraryGenresOf(const QString &libraryId);
    static QString genre(const QString &genreName, const QString &genreId, const GenreOptions &options = {});
    static QString studio(const QString &studioName);
    static QString collection(const QString &collectionId);
    static QString musicLibrary(const QString &libraryId);
    static QString bookLibrary(const QString &libraryId, const QString &collectionType);
    static QString book(const QString &itemId, const QString &serverId);
    static QString searchWith(const QString &query);
    // A trailer link or media address, or a video-site id; no query when both are empty.
    static QString trailer(const QString &url, const QString &videoId = {});
    static QString gamesLibrary(const QString &libraryId);
    static QString gameSystemOf(const QString &libraryId, const QString &systemId, const QString &name);
    static QString gameDetailOf(const QString &libraryId, const QString &gameId);
    static QString gamePlayerOf(const QString &libraryId, const QString &gameId, const GamePlayerOptions &options);
    static QString seerrMedia(const QString &tmdbId, const QString &mediaType, const QString &title = {});
    static QString seerrBrowseWith(const QString &filterId, const QString &filterName, const QString &filterType,
                                   const QString &mediaType);
    static QString seerrPerson(const QString &personId);
    // A request-service shortcut's page; films and series browse under `label`.
    static QString seerrShortcut(SeerrShortcut shortcut, const QString &label);
    static QString seerrCollection(const QString &collectionId);
    static QString adminUser(const QString &userId);
    static QString adminLibrary(const QString &libraryId);
    static QString adminTask(const QString &taskId);
    static QString adminPlugin(const QString &pluginId);
    static QString adminMetadata(const QString &itemId);
    static QString adminLogFile(const QString &fileName);

    static bool isFolderType(const QString &type);
    static bool isLiveTvProgramType(const QString &type);
    static bool isLiveTvChannelType(const QString &type);

    // Player pages: paths under "/player/" or "/game-player/", and "/live-tv/player".
    static bool isPlayerRoute(const QString &path);
    // The screens that pick a server or a user and sign in: shown when no
    // session is open (the web diagnostics, also open, are not among them).
    static bool isSignInRoute(const QString &path);
    // Pages that read the back key themselves.
    static bool routeReadsBackKey(const QString &path);
    // Pages that read the back key themselves when nothing lies below them
    // (above another page, their pop guard answers it).
    static bool rootReadsBackKey(const QString &path);
    // Where Back goes from `path` with no page below it: home from a page
    // of the signed-in application reached without one (a link opened it);
    // empty on home, the first-run setup and the sign-in screens, where Back
    // at the root asks whether to exit.
    static QString rootBackLocation(const QString &path);
};

// QML face of Destinations (same names, same results).
class DestinationsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Destinations)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString item(const QString &itemId, const QVariant &serverId = {}, bool autoPlay = false,
                             const QString &seasonContext = {}) const;
    Q_INVOKABLE QString itemOrPhoto(const QString &itemId, const QString &itemType, const QString &channelId,
                                    const QString &serverId) const;
    Q_INVOKABLE QString folder(const QString &folderId, const QString &serverId = {}) const;
    Q_INVOKABLE QString photo(const QString &itemId, const QString &serverId = {}) const;
    Q_INVOKABLE QString liveTvChannel(const QString &channelId) const;
    Q_INVOKABLE QString library(const QString &libraryId, bool favorites = false,
                                const QStringList &itemTypes = {}, const QString &serverId = {}) const;
    Q_INVOKABLE QString libraryGenresOf(const QString &libraryId) const;
    Q_INVOKABLE QString genre(const QString &genreName, const QString &genreId, const QVariant &parentId = {},
                              const QVariant &includeType = {}) const;
    Q_INVOKABLE QString studio(const QString &studioName) const;
    Q_INVOKABLE QString collection(const QString &collectionId) const;
    Q_INVOKABLE QString musicLibrary(const QString &libraryId) const;
    Q_INVOKABLE QString bookLibrary(const QString &libraryId, const QString &collectionType) const;
    Q_INVOKABLE QString book(const QString &itemId, const QString &serverId) const;
    Q_INVOKABLE QString searchWith(const QString &query) const;
    Q_INVOKABLE QString trailer(const QString &url, const QString &videoId = {}) const;
    Q_INVOKABLE QString gamesLibrary(const QString &libraryId) const;
    Q_INVOKABLE QString gameSystemOf(const QString &libraryId, const QString &systemId, const QString &name) const;
    Q_INVOKABLE QString gameDetailOf(const QString &libraryId, const QString &gameId) const;
    Q_INVOKABLE QString gamePlayerOf(const QString &libraryId, const QString &gameId, const QString &core,
                                     const QString &romFile = {}, const QVariant &biosId = {},
                                     const QString &name = {}, bool startFresh = false,
                                     bool forceEmulatorPage = false, bool hardwareRendering = true) const;
    Q_INVOKABLE QString seerrMedia(const QString &tmdbId, const QString &mediaType, const QString &title = {}) const;
    Q_INVOKABLE QString seerrBrowseWith(const QString &filterId, const QString &filterName,
                                        const QString &filterType, const QString &mediaType) const;
    Q_INVOKABLE QString seerrPerson(const QString &personId) const;
    Q_INVOKABLE QString seerrCollection(const QString &collectionId) const;
    Q_INVOKABLE QString adminUser(const QString &userId) const;
    Q_INVOKABLE QString adminLibrary(const QString &libraryId) const;
    Q_INVOKABLE QString adminTask(const QString &taskId) const;
    Q_INVOKABLE QString adminPlugin(const QString &pluginId) const;
    Q_INVOKABLE QString adminMetadata(const QString &itemId) const;
    Q_INVOKABLE QString adminLogFile(const QString &fileName) const;
    Q_INVOKABLE bool isPlayerRoute(const QString &path) const;
    Q_INVOKABLE bool isSignInRoute(const QString &path) const;
    Q_INVOKABLE bool routeReadsBackKey(const QString &path) const;
};

} // namespace tarvo
