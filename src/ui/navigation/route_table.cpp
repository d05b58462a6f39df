/*
 * Turns a location string into a chain of route definitions, whose builders give a screen name
 * with arguments, a key and an error text. The constructor first works out full patterns and shell
 * names. Matching then tries definitions in table order, depth first, and the first to use up the
 * whole path wins, so a literal path must stand before a parameter path of the same shape. A match
 * runs no builder; it yields the RouteInput that builders read, with the path parameters of the
 * whole chain. Match levels and find() point into the table, so it must outlive them.
 */
#include "ui/navigation/route_table.h"

#include "data/remote/remote_control.h"

#include "ui/navigation/location_encoding.h"
#include "ui/navigation/navigation_environment.h"

#include <QStringList>

namespace tarvo {

// If a name occurs twice in `query`, the first value wins. A name that is present with an empty
// value gives an empty string, not nullopt, so callers can tell it from a missing one.
std::optional<QString> RouteInput::queryValue(const QString &name) const
{
    for (const auto &[key, value] : query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

QVariantMap RouteInput::queryMap() const
{
    QVariantMap out;
    // Insert replaces an earlier entry, so here the last duplicate wins: for a=1 followed by a=2
    // the map holds 2, while queryValue returns 1.
    for (const auto &[key, value] : query)
        out.insert(key, value);
    return out;
}

RouteInput RouteMatch::input(const QVariant &extra) const
{
    return RouteInput{location, path, pathParams, query, extra};
}

namespace route_table_detail {

// A missing value becomes a null that QML reads as `null`; a default QVariant would arrive as
// `undefined`. An empty string stays an empty string.
QVariant orNull(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

// Nothing is converted: an extra of another type gives an empty map, and looking up a key in that
// gives an invalid QVariant, which the builders below handle as absent.
QVariantMap extraMap(const QVariant &extra)
{
    return extra.typeId() == QMetaType::QVariantMap ? extra.toMap() : QVariantMap();
}

// Tests the type before the value, because toBool alone would also accept the number 1 or the text
// "true".
bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The lambda copies `screen`, since the builder is stored in a definition and runs long after this
// call has returned.
ScreenBuilder plain(const QString &screen)
{
    return [screen](const RouteInput &, const NavigationEnvironment &) { return ScreenBuild{screen, {}, {}, {}}; };
}

// Builds a screen whose values come straight from path parameters.
ScreenBuilder withParams(const QString &screen, QStringList params)
{
    // Each argument carries the same name as its path parameter, so an entry in `params` must
    // match both the ":name" in the path and the property the screen reads.
    return [screen, params](const RouteInput &in, const NavigationEnvironment &) {
        QVariantMap args;
        for (const QString &p : params)
            args.insert(p, in.param(p));
        return ScreenBuild{screen, args, {}, {}};
    };
}

RouteDefinition route(QString path, QString screen, ScreenBuilder build = {}, bool fullScreen = false)
{
    RouteDefinition def;
    def.path = std::move(path);
    def.screen = screen;
    // An empty builder means a screen without arguments or key. `screen` is copied into the
    // definition above, not moved, because it is still read here.
    def.build = build ? std::move(build) : plain(screen);
    def.fullScreen = fullScreen;
    return def;
}

// "tmdb:" + movie|tv|person + ":" + id, or "tmdb:" + a person id alone.
std::optional<std::pair<QString, QString>> parseTmdbRef(const QString &text)
{
    if (!text.startsWith(QLatin1String("tmdb:")))
        return std::nullopt;
    const QString rest = text.mid(5);
    const auto colon = rest.indexOf(QLatin1Char(':'));
    // With no second colon the rest is a person id: "tmdb:287" gives person and 287, while a bare
    // "tmdb:" gives nothing.
    if (colon < 0)
        return rest.isEmpty() ? std::nullopt : std::optional(std::pair(QStringLiteral("person"), rest));
    const QString kind = rest.left(colon);
    const QString id = rest.mid(colon + 1);
    // The split was at the first colon, so a further one would sit in the id and is refused.
    // "tmdb:tv:1399" gives tv and 1399; "tmdb:tv:", "tmdb:tv:1:2" and "tmdb:show:5" give nullopt.
    if ((kind != QLatin1String("movie") && kind != QLatin1String("tv") && kind != QLatin1String("person")) ||
        id.isEmpty() || id.contains(QLatin1Char(':')))
        return std::nullopt;
    return std::pair(kind, id);
}

std::vector<RouteDefinition> adminRoutes()
{
    std::vector<RouteDefinition> out;
    // Without `params` an empty builder is passed on, which route() replaces with the plain one.
    auto add = [&](const char *path, const char *screen, QStringList params = {}) {
        out.push_back(route(QLatin1String(path), QLatin1String(screen),
                            params.isEmpty() ? ScreenBuilder() : withParams(QLatin1String(screen), params)));
    };
    add("/admin", "AdminDashboardScreen");
    add("/admin/analytics", "AdminContentAnalyticsScreen");
    add("/admin/users", "AdminUsersScreen");
    // Must stay ahead of "/admin/users/:userId", which would otherwise take "add" as a user id.
    // The same holds for "/admin/libraries/add" and the route with :libraryId.
    add("/admin/users/add", "AdminUserAddScreen");
    add("/admin/users/:userId", "AdminUserEditScreen", {QStringLiteral("userId")});
    add("/admin/libraries", "AdminLibrariesScreen");
    add("/admin/libraries/add", "AdminLibraryAddScreen");
    add("/admin/libraries/:libraryId", "AdminLibraryEditScreen", {QStringLiteral("libraryId")});
    add("/admin/settings", "AdminGeneralSettingsScreen");
    add("/admin/settings/playback", "AdminPlaybackSettingsScreen");
    add("/admin/settings/resume", "AdminResumeSettingsScreen");
    add("/admin/settings/streaming", "AdminStreamingScreen");
    add("/admin/settings/trickplay", "AdminTrickplayScreen");
    add("/admin/settings/networking", "AdminNetworkingScreen");
    add("/admin/settings/branding", "AdminBrandingScreen");
    add("/admin/settings/display", "AdminLibraryDisplayScreen");
    add("/admin/settings/metadata", "AdminLibraryMetadataScreen");
    add("/admin/settings/nfo", "AdminLibraryNfoScreen");
    add("/admin/tasks", "AdminTasksScreen");
    add("/admin/tasks/:taskId", "AdminTaskDetailScreen", {QStringLiteral("taskId")});
    add("/admin/plugins", "AdminPluginsScreen");
    add("/admin/plugins/:pluginId", "AdminPluginDetailScreen", {QStringLiteral("pluginId")});
    add("/admin/repositories", "AdminRepositoriesScreen");
    add("/admin/activity", "AdminActivityScreen");
    add("/admin/devices", "AdminDevicesScreen");
    add("/admin/keys", "AdminApiKeysScreen");
    add("/admin/backups", "AdminBackupsScreen");
    add("/admin/logs", "AdminLogsScreen");
    add("/admin/logs/:fileName", "AdminLogViewerScreen", {QStringLiteral("fileName")});
    add("/admin/live-tv", "AdminLiveTvScreen");
    add("/admin/metadata/:itemId", "AdminMetadataEditScreen", {QStringLiteral("itemId")});
    return out;
}

std::vector<RouteDefinition> standardRoutes()
{
    using In = const RouteInput &;
    using Env = const NavigationEnvironment &;
    std::vector<RouteDefinition> r;

    // A missing query value compares unequal to any text, so `bootstrap` is true for bootstrap=1
    // and false for bootstrap=true or no value. The other flags compared this way follow the same
    // rule.
    r.push_back(route("/", "StartupScreen", [](In in, Env) {
        return ScreenBuild{"StartupScreen", {{"bootstrap", in.queryValue("bootstrap") == QLatin1String("1")}}, {}, {}};
    }));
    r.push_back(route("/server-select", "ServerSelectScreen"));
    r.push_back(route("/setup", "SetupWizardScreen"));
    r.push_back(route("/emby-connect", "EmbyConnectScreen"));
    // Debug: every shared media widget in its states, for looking at them.
    r.push_back(route("/_widgets", "WidgetGalleryScreen"));
    r.push_back(route("/_diag", "WebDiagnosticsScreen", [](In in, Env) {
        return ScreenBuild{"WebDiagnosticsScreen",
                           {{"reason", orNull(in.queryValue("reason"))},
                            {"url", orNull(in.queryValue("url"))},
                            {"detail", orNull(in.queryValue("detail"))}},
                           {}, {}};
    }));
    r.push_back(route("/server", "ServerScreen", [](In in, Env) {
        return ScreenBuild{"ServerScreen", {{"serverId", in.queryValue("serverId").value_or(QString())}}, {}, {}};
    }));
    r.push_back(route("/login", "LoginScreen", [](In in, Env) {
        const auto hasPassword = in.queryValue("hasPassword");
        // The flag is true unless the query says "false" in any letter case: a missing value, an
        // empty one and "0" all leave it true.
        return ScreenBuild{"LoginScreen",
                           {{"serverId", in.queryValue("serverId").value_or(QString())},
                            {"username", orNull(in.queryValue("username"))},
                            {"hasPassword", !(hasPassword && hasPassword->toLower() == QLatin1String("false"))}},
                           {}, {}};
    }));
    r.push_back(route("/home", "HomeScreen", [](In, Env env) {
        // The user id serves as argument and as key, so the key changes with the user. With no
        // user both are empty strings.
        const QString user = env.userId().value_or(QString());
        return ScreenBuild{"HomeScreen", {{"userId", user}}, user, {}};
    }));
    r.push_back(route("/search", "SearchScreen", [](In in, Env) {
        ScreenBuild b{"SearchScreen",
                      {{"query", orNull(in.queryValue("query"))}, {"libraryId", orNull(in.queryValue("libraryId"))}},
                      {}, {}};
        // Remote typing travels as the route's extra value; a new session
        // makes a new page.
        if (in.extra.canConvert<std::shared_ptr<RemoteSearchSession>>()) {
            // A variant can hold the pointer type and still be null; that counts as no session,
            // and the page gets neither the argument nor the special key.
            if (const auto session = in.extra.value<std::shared_ptr<RemoteSearchSession>>()) {
                // The variant holds a shared pointer, so the session lives at least as long as
                // these arguments.
                b.args.insert("remoteSession", in.extra);
                // The key contains the session's address in hexadecimal: an object at 0x7f10 gives
                // "remote-search-7f10". Two sessions alive at the same time therefore have
                // different keys.
                b.key = QStringLiteral("remote-search-%1").arg(quintptr(session.get()), 0, 16);
            }
        }
        return b;
    }));

    RouteDefinition library = route("/library/:libraryId", "LibraryBrowseScreen", [](In in, Env) {
        // Null means that the link names no types. If `types` is present the result is a list,
        // even for an empty value, which splits into one empty entry.
        QVariant types = QVariant::fromValue(nullptr);
        if (const auto raw = in.queryValue("types")) {
            QStringList list;
            // The split comes before the decoding, so a comma that decoding produces stays inside
            // its part instead of starting a new one.
            for (const QString &part : raw->split(QLatin1Char(',')))
                list << locations::decode(part);
            types = list;
        }
        return ScreenBuild{"LibraryBrowseScreen",
                           {{"libraryId", in.param("libraryId")},
                            {"serverId", orNull(in.queryValue("serverId"))},
                            {"itemTypes", types},
                            {"favoritesOnly", in.queryValue("favorites") == QLatin1String("1")}},
                           {}, {}};
    });
    // Child paths have no leading slash and continue the parent's. For "/library/5/genres" the
    // parent level supplies libraryId=5, which reaches this builder because matchRoute merges the
    // parameters of the levels.
    library.children.push_back(route("genres", "LibraryGenresScreen", withParams("LibraryGenresScreen", {"libraryId"})));
    library.children.push_back(route("letters", "LibraryLettersScreen"));
    library.children.push_back(route("suggestions", "LibrarySuggestionsScreen"));
    r.push_back(std::move(library));

    r.push_back(route("/genres", "AllGenresScreen"));
    r.push_back(route("/favorites", "FavoritesScreen"));
    r.push_back(route("/folders", "FolderBrowseScreen", [](In, Env) {
        return ScreenBuild{"FolderBrowseScreen", {{"folderId", "root"}, {"serverId", QVariant::fromValue(nullptr)}}, {}, {}};
    }));
    r.push_back(route("/folder/:folderId", "FolderBrowseScreen", [](In in, Env) {
        return ScreenBuild{"FolderBrowseScreen",
                           {{"folderId", in.param("folderId")}, {"serverId", orNull(in.queryValue("serverId"))}},
                           {}, {}};
    }));
    r.push_back(route("/collection/:collectionId", "CollectionScreen"));
    r.push_back(route("/music/:libraryId", "MusicBrowseScreen", withParams("MusicBrowseScreen", {"libraryId"})));
    r.push_back(route("/books/:libraryId", "BookBrowseScreen", [](In in, Env) {
        return ScreenBuild{"BookBrowseScreen",
                           {{"libraryId", in.param("libraryId")},
                            {"collectionType", orNull(in.queryValue("collectionType"))}},
                           {}, {}};
    }));
    r.push_back(route("/genre/:genreName", "LibraryBrowseScreen", [](In in, Env) {
        const auto genreId = in.queryValue("genreId");
        // A missing genre id gives a build with an error text and no arguments. The path holds
        // only the genre's name, so the id has to come from the query.
        if (!genreId)
            return ScreenBuild{"LibraryBrowseScreen", {}, {}, QStringLiteral("The genre link has no genre id.")};
        // One type becomes a list with one entry. Unlike `types` on the library route, the value
        // is not split at commas.
        const auto includeType = in.queryValue("includeType");
        return ScreenBuild{"LibraryBrowseScreen",
                           {{"libraryId", in.queryValue("parentId").value_or(QString())},
                            {"genreId", *genreId},
                            {"genreName", in.param("genreName")},
                            {"itemTypes", includeType ? QVariant(QStringList{*includeType}) : QVariant::fromValue(nullptr)},
                            {"favoritesOnly", false}},
                           {}, {}};
    }));
    r.push_back(route("/studio/:studioName", "LibraryBrowseScreen", [](In in, Env) {
        return ScreenBuild{"LibraryBrowseScreen",
                           {{"libraryId", QString()}, {"studioName", in.param("studioName")}, {"favoritesOnly", false}},
                           {}, {}};
    }));

    RouteDefinition item = route("/item/:itemId", "ItemDetailScreen", [](In in, Env) {
        const QString id = in.param("itemId");
        // The key joins item and season: item 42 with season 7 gives "42|7", and without a season
        // "42|". The bar keeps pairs such as 4 with 27 and 42 with 7 apart.
        const auto season = in.queryValue("seasonContext");
        return ScreenBuild{"ItemDetailScreen",
                           {{"itemId", id},
                            {"serverId", orNull(in.queryValue("serverId"))},
                            {"autoPlay", in.queryValue("autoPlay") == QLatin1String("true")},
                            {"seasonContext", orNull(season)}},
                           id + QLatin1Char('|') + season.value_or(QString()), {}};
    });
    item.children.push_back(route("list", "ItemListScreen"));
    // The itemId of the parent path becomes `bookId`. The "author-" prefix keeps this key
    // different from that of the item's own page, so "author-42" stands beside "42|".
    item.children.push_back(route("author", "BookAuthorScreen", [](In in, Env) {
        return ScreenBuild{"BookAuthorScreen",
                           {{"bookId", in.param("itemId")},
                            {"authorName", in.queryValue("name").value_or(QString())},
                            {"personId", in.queryValue("personId").value_or(QString())},
                            {"serverId", in.queryValue("serverId").value_or(QString())}},
                           QStringLiteral("author-") + in.param("itemId"), {}};
    }));
    r.push_back(std::move(item));

    // Order does not matter between this route and "/games/:libraryId" below: that one has two
    // segments and no children, so it cannot match a path of four. The key for library 3 and
    // system nes is "game-system-3-nes".
    r.push_back(route("/games/:libraryId/system/:systemId", "GameSystemScreen", [](In in, Env) {
        const QString lib = in.param("libraryId");
        const QString sys = in.param("systemId");
        return ScreenBuild{"GameSystemScreen",
                           {{"libraryId", lib}, {"systemId", sys}, {"name", orNull(in.queryValue("name"))}},
                           QStringLiteral("game-system-") + lib + QLatin1Char('-') + sys, {}};
    }));
    r.push_back(route("/games/:libraryId", "GameLibraryScreen", [](In in, Env) {
        const QString lib = in.param("libraryId");
        return ScreenBuild{"GameLibraryScreen", {{"libraryId", lib}, {"title", orNull(in.queryValue("title"))}},
                           QStringLiteral("game-lib-") + lib, {}};
    }));
    r.push_back(route("/game/:libraryId/:gameId", "GameDetailScreen", [](In in, Env) {
        // The key holds the game id alone, so the same game opened through two libraries gets the
        // same key.
        const QString game = in.param("gameId");
        return ScreenBuild{"GameDetailScreen", {{"libraryId", in.param("libraryId")}, {"gameId", game}},
                           QStringLiteral("game-") + game, {}};
    }));
    r.push_back(route("/game-player/:libraryId/:gameId", "GameEmulatorScreen", [](In in, Env env) {
        const QString core = in.queryValue("core").value_or(QStringLiteral("nes"));
        const bool fresh = in.queryValue("fresh") == QLatin1String("1");
        const bool forceEmulator = in.queryValue("backend") == QLatin1String("emulatorjs");
        // Hardware rendering is on unless the link says hw=0, and it is passed only to the native
        // player.
        const bool hardware = in.queryValue("hw") != QLatin1String("0");
        const QVariant name = orNull(in.queryValue("name"));
        // The builder may choose another screen than the one the definition names. A native
        // backend for the core is preferred, but backend=emulatorjs skips that question. `romFile`
        // and `bios` go only to the emulator screen, so a value added for both players has to be
        // put in both builds.
        if (!forceEmulator && env.nativeGameBackendFor(core)) {
            return ScreenBuild{"NativeGamePlayerScreen",
                               {{"libraryId", in.param("libraryId")}, {"gameId", in.param("gameId")},
                                {"core", core}, {"name", name}, {"startFresh", fresh},
                                {"hardwareRendering", hardware}},
                               {}, {}};
        }
        return ScreenBuild{"GameEmulatorScreen",
                           {{"libraryId", in.param("libraryId")}, {"gameId", in.param("gameId")}, {"core", core},
                            {"romFile", orNull(in.queryValue("romFile"))}, {"bios", orNull(in.queryValue("bios"))},
                            {"name", name}, {"startFresh", fresh}},
                           {}, {}};
    }, true));

    RouteDefinition liveTv = route("/live-tv", "LiveTvScreen");
    liveTv.children.push_back(route("guide", "LiveTvGuideScreen", [](In in, Env) {
        // An extra that is not a map reads as an empty one, giving miniPlayerMode false and
        // currentChannel null. The `contains` test supplies that explicit null, since the lookup
        // alone would give an invalid variant.
        const QVariantMap extra = extraMap(in.extra);
        return ScreenBuild{"LiveTvGuideScreen",
                           {{"miniPlayerMode", isTrue(extra.value("miniPlayerMode"))},
                            {"currentChannel", extra.contains("currentChannel") ? extra.value("currentChannel")
                                                                               : QVariant::fromValue(nullptr)}},
                           {}, {}};
    }));
    liveTv.children.push_back(route("schedule", "LiveTvScheduleScreen"));
    liveTv.children.push_back(route("recordings", "LiveTvRecordingsScreen"));
    liveTv.children.push_back(route("series-recordings", "LiveTvSeriesRecordingsScreen"));
    liveTv.children.push_back(route("player", "LiveTvChannelPlayerLoader", [](In in, Env) {
        const QVariantMap extra = extraMap(in.extra);
        const QVariant channels = extra.value("channels");
        // Both tests are needed: a missing key gives an invalid variant, while a null passed by
        // the caller is valid but null. In either case the loader screen gets just the channel id,
        // and the other arguments are dropped.
        if (!channels.isValid() || channels.isNull()) {
            return ScreenBuild{"LiveTvChannelPlayerLoader",
                               {{"channelId", in.queryValue("channelId").value_or(QString())}}, {}, {}};
        }
        // canConvert looks at the type, not the content. A missing index is not convertible and
        // gives 0; text that is no number passes the test, and toInt then gives 0 as well.
        const QVariant start = extra.value("startIndex");
        return ScreenBuild{"LiveTvPlayerScreen",
                           {{"channels", channels},
                            {"startIndex", start.canConvert<int>() ? start.toInt() : 0},
                            {"startInGuide", isTrue(extra.value("startInGuide"))}},
                           {}, {}};
    }, true));
    r.push_back(std::move(liveTv));

    // The empty braces fill the builder's place so that fullScreen can be set; route() then uses
    // the plain builder.
    r.push_back(route("/player/video", "VideoPlayerScreen", {}, true));
    r.push_back(route("/player/external", "ExternalPlayerHostScreen", {}, true));
    r.push_back(route("/player/audio", "AudioPlayerScreen"));
    r.push_back(route("/player/book/:itemId", "BookReaderScreen", [](In in, Env) {
        // Callers pass a map or nothing; anything else opens the book at its start.
        const QVariantMap extra = extraMap(in.extra);
        const QVariant position = extra.value("initialPosition");
        const QVariant mode = extra.value("initialMode");
        // A double counts if it equals its own value as an integer, since numbers from QML may
        // arrive as doubles. 12.0 opens at 12, whereas 12.5 and the text "12" give a null
        // position.
        const bool wholeNumber = position.typeId() == QMetaType::Int || position.typeId() == QMetaType::LongLong ||
                                 position.typeId() == QMetaType::UInt || position.typeId() == QMetaType::ULongLong ||
                                 (position.typeId() == QMetaType::Double &&
                                  position.toDouble() == static_cast<double>(position.toLongLong()));
        return ScreenBuild{"BookReaderScreen",
                           {{"itemId", in.param("itemId")},
                            {"serverId", orNull(in.queryValue("serverId"))},
                            {"initialPosition", wholeNumber ? QVariant(position.toLongLong()) : QVariant::fromValue(nullptr)},
                            {"initialMode", mode.typeId() == QMetaType::QString ? mode : QVariant::fromValue(nullptr)}},
                           {}, {}};
    }, true));
    r.push_back(route("/player/photo/:itemId", "PhotoPlayerScreen", [](In in, Env) {
        return ScreenBuild{"PhotoPlayerScreen",
                           {{"itemId", in.param("itemId")}, {"serverId", orNull(in.queryValue("serverId"))}}, {}, {}};
    }));
    // Here the extra is itself the bool, not a map with a key, so a map passed as extra leaves
    // closeOnFailure false.
    r.push_back(route("/player/trailer", "TrailerPlayerScreen", [](In in, Env) {
        return ScreenBuild{"TrailerPlayerScreen",
                           {{"videoId", orNull(in.queryValue("videoId"))},
                            {"url", orNull(in.queryValue("url"))},
                            {"closeOnFailure", isTrue(in.extra)}},
                           {}, {}};
    }));
    r.push_back(route("/player/next-up/:itemId", "NextUpScreen"));
    r.push_back(route("/player/still-watching/:itemId", "StillWatchingScreen"));

    // The shell has no path of its own. matchRoute goes through it to the children without using
    // up a segment or adding a level, which is why the admin paths are written in full.
    RouteDefinition shell;
    shell.isShell = true;
    shell.shell = QStringLiteral("admin");
    shell.screen = QStringLiteral("AdminShellScreen");
    shell.children = adminRoutes();
    r.push_back(std::move(shell));

    r.push_back(route("/settings", "SettingsSidePanel"));
    r.push_back(route("/seerr/discover", "SeerrDiscoverScreen"));
    // The tab name becomes an index: "issues" gives 1, and any other or missing value gives 0.
    r.push_back(route("/seerr/requests", "SeerrRequestsScreen", [](In in, Env) {
        return ScreenBuild{"SeerrRequestsScreen",
                           {{"initialTab", in.queryValue("tab") == QLatin1String("issues") ? 1 : 0}}, {}, {}};
    }));
    r.push_back(route("/seerr/browse", "SeerrBrowseScreen", [](In in, Env) {
        return ScreenBuild{"SeerrBrowseScreen",
                           {{"filterId", orNull(in.queryValue("filterId"))},
                            {"filterName", orNull(in.queryValue("filterName"))},
                            {"mediaType", orNull(in.queryValue("mediaType"))},
                            {"filterType", orNull(in.queryValue("filterType"))}},
                           {}, {}};
    }));
    r.push_back(route("/seerr/media/:itemId", "ItemDetailScreen", [](In in, Env) {
        const QString raw = in.param("itemId");
        auto ref = parseTmdbRef(raw);
        // A plain id takes its kind from the query: 603 alone becomes "tmdb:movie:603", and 1399
        // with mediaType=tv becomes "tmdb:tv:1399". A full reference keeps the kind it names and
        // ignores the query.
        if (!ref)
            ref = std::pair(in.queryValue("mediaType") == QLatin1String("tv") ? QStringLiteral("tv")
                                                                              : QStringLiteral("movie"),
                            raw);
        // Both ways of writing a title end in this one form, used as item id and as key, so they
        // lead to the same key.
        const QString id = QStringLiteral("tmdb:") + ref->first + QLatin1Char(':') + ref->second;
        return ScreenBuild{"ItemDetailScreen",
                           {{"itemId", id}, {"autoPlay", false}, {"title", orNull(in.queryValue("title"))}}, id, {}};
    }));
    r.push_back(route("/seerr/collection/:collectionId", "SeerrCollectionScreen",
                      withParams("SeerrCollectionScreen", {"collectionId"})));
    r.push_back(route("/seerr/person/:personId", "SeerrPersonScreen", [](In in, Env env) {
        const QString person = in.param("personId");
        // The setting is read when the screen is built, so one location can give different screens
        // before and after it changes. The classic screen takes the bare id, while the detail
        // screen takes it with the "tmdb:" prefix and also uses it as key.
        if (env.isDetailStyleClassic())
            return ScreenBuild{"SeerrPersonScreen", {{"personId", person}}, {}, {}};
        const QString id = QStringLiteral("tmdb:") + person;
        return ScreenBuild{"ItemDetailScreen", {{"itemId", id}, {"autoPlay", false}}, id, {}};
    }));
    return r;
}

// Walks the tree and fills in `pattern` and `shell` in place. Children depend on the pattern
// computed for their parent, so the parent is done first.
void resolvePatterns(std::vector<RouteDefinition> &routes, const QString &parentPattern, const QString &shell)
{
    for (RouteDefinition &def : routes) {
        if (def.isShell) {
            // A shell adds nothing to the pattern and gets none itself; it hands its name down to
            // the routes below it, replacing that of an outer shell.
            resolvePatterns(def.children, parentPattern, def.shell);
            continue;
        }
        def.shell = shell;
        // A path with a leading slash is already complete. Otherwise it is joined to the parent:
        // "genres" under "/library/:libraryId" gives "/library/:libraryId/genres". A parent of "/"
        // counts as empty, which avoids a double slash.
        if (def.path.startsWith(QLatin1Char('/')))
            def.pattern = def.path;
        else
            def.pattern = (parentPattern == QLatin1String("/") ? QString() : parentPattern) + QLatin1Char('/') + def.path;
        resolvePatterns(def.children, def.pattern, shell);
    }
}

QStringList patternSegments(const QString &path)
{
    // Empty parts are skipped, so full and relative paths split alike, and "/" has no segments at
    // all.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Segments of a normalised location path; an empty segment ("//") stays and
// matches nothing.
QStringList locationSegments(const QString &path)
{
    // Splitting "/" would leave one empty segment, and the root route, which has none, would not
    // match.
    if (path == QLatin1String("/"))
        return {};
    QStringList out = path.split(QLatin1Char('/'));
    // Drops the empty text before the leading slash: "/item/42" leaves item and 42. Without that
    // slash the first real segment would be lost.
    out.removeFirst();
    return out;
}

// Tries def (and, for the rest of the path, its children) against segments from
// index `from`. On success appends the levels and parameters.
bool matchRoute(const RouteDefinition &def, const QStringList &segments, qsizetype from,
                std::vector<RouteMatchLevel> &levels, QVariantMap &params)
{
    // Children start at the same index and write straight into the caller's lists. That works
    // because a failed attempt leaves both unchanged; new code here must keep to that.
    if (def.isShell) {
        for (const RouteDefinition &child : def.children) {
            if (matchRoute(child, segments, from, levels, params))
                return true;
        }
        return false;
    }
    const QStringList own = patternSegments(def.path);
    // This check also keeps the segments.at() below within bounds.
    if (from + own.size() > segments.size())
        return false;
    QVariantMap found;
    for (qsizetype i = 0; i < own.size(); ++i) {
        const QString &pattern = own.at(i);
        const QString &segment = segments.at(from + i);
        if (pattern.startsWith(QLatin1Char(':'))) {
            const QString value = locations::decode(segment);
            // A parameter matches no empty value. Literal segments are not decoded: they must
            // equal the pattern exactly, including letter case.
            if (value.isEmpty())
                return false;
            found.insert(pattern.mid(1), value);
        } else if (pattern != segment) {
            return false;
        }
    }
    const qsizetype next = from + own.size();
    // The part of the path used so far, still encoded. For "/library/5/genres" the library level
    // gets "/library/5" and its child the whole path; for the root the join is empty and "/"
    // remains.
    const QString matched = QLatin1Char('/') + segments.mid(0, next).join(QLatin1Char('/'));
    if (next == segments.size()) {
        levels.push_back({&def, matched});
        params.insert(found);
        return true;
    }
    for (const RouteDefinition &child : def.children) {
        // The child's results are collected apart because this level has to go in front of them:
        // levels run from the outermost route to the innermost.
        std::vector<RouteMatchLevel> childLevels;
        QVariantMap childParams;
        if (matchRoute(child, segments, next, childLevels, childParams)) {
            levels.push_back({&def, matched});
            levels.insert(levels.end(), childLevels.begin(), childLevels.end());
            params.insert(found);
            // Inserted after the parent's, so a child parameter with the same name replaces it.
            params.insert(childParams);
            return true;
        }
    }
    // Segments are left over and no child took them, so a matching beginning alone is no match.
    return false;
}

void collectPatterns(const std::vector<RouteDefinition> &routes, QStringList &out)
{
    for (const RouteDefinition &def : routes) {
        // Shells have no pattern to list, but their children are still visited. A parent comes
        // before its children.
        if (!def.isShell)
            out << def.pattern;
        collectPatterns(def.children, out);
    }
}

const RouteDefinition *findPattern(const std::vector<RouteDefinition> &routes, const QString &pattern)
{
    for (const RouteDefinition &def : routes) {
        // Shells are left out because their pattern is never filled in. Among equal patterns the
        // first in table order is returned.
        if (!def.isShell && def.pattern == pattern)
            return &def;
        if (const RouteDefinition *inner = findPattern(def.children, pattern))
            return inner;
    }
    return nullptr;
}

} // namespace route_table_detail

RouteTable::RouteTable(std::vector<RouteDefinition> routes)
    : m_routes(std::move(routes))
{
    route_table_detail::resolvePatterns(m_routes, QStringLiteral("/"), QString());
}

const RouteTable &RouteTable::standard()
{
    // Built on first use and kept until the program ends, so pointers to its definitions stay
    // valid throughout.
    static const RouteTable table(route_table_detail::standardRoutes());
    return table;
}

std::optional<RouteMatch> RouteTable::match(const QString &location) const
{
    const QString path = locations::normalisedPath(location);
    const QStringList segments = route_table_detail::locationSegments(path);
    for (const RouteDefinition &def : m_routes) {
        // Fresh for each definition. "/item/42/list" ends with two levels, the item and its list,
        // and itemId=42.
        std::vector<RouteMatchLevel> levels;
        QVariantMap params;
        if (route_table_detail::matchRoute(def, segments, 0, levels, params)) {
            RouteMatch m;
            // The location is kept as it was passed in; `path` beside it is the normalised form
            // the segments came from.
            m.location = location;
            m.path = path;
            m.pathParams = params;
            m.query = locations::parseQuery(locations::splitLocation(location).query);
            m.levels = std::move(levels);
            return m;
        }
    }
    return std::nullopt;
}

QStringList RouteTable::patterns() const
{
    QStringList out;
    route_table_detail::collectPatterns(m_routes, out);
    return out;
}

// Compares the text of the full pattern, so "/item/:itemId" is found but "/item/42" is not;
// match() is the one for locations. Returns null if nothing fits.
const RouteDefinition *RouteTable::find(const QString &pattern) const
{
    return route_table_detail::findPattern(m_routes, pattern);
}

} // namespace tarvo
