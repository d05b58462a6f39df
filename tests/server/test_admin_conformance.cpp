// Every request of the SyncPlay, games and administration bindings, and every
// route the fake administration server and games plugin add, checked against
// the servers' published API descriptions: method, path template and query keys.
#include "fakes/fake_http_adapter.h"
#include "api_catalog.h"
#include "client_fixture.h"
#include "conformance_check.h"

#include "server_core/api/admin_api_keys_api.h"
#include "server_core/api/admin_backup_api.h"
#include "server_core/api/admin_devices_api.h"
#include "server_core/api/admin_environment_api.h"
#include "server_core/api/admin_items_api.h"
#include "server_core/api/admin_library_api.h"
#include "server_core/api/admin_live_tv_api.h"
#include "server_core/api/admin_plugins_api.h"
#include "server_core/api/admin_system_api.h"
#include "server_core/api/admin_tasks_api.h"
#include "server_core/api/admin_users_api.h"
#include "server_core/api/games_api.h"
#include "server_core/api/syncplay_api.h"
#include "server_core/models/admin.h"
#include "server_core/models/server_user.h"

#include "fakes/await_task.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_games_plugin.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include "json_text.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::awaitTask;
using nlohmann::json;

namespace {
using tarvo::test::j;

using conformance::drop;
using conformance::Held;
using conformance::Op;

// Builds the list once, on the first call, and hands out a reference that stays valid for the
// whole run. check() uses it for requests the client sent, fakeRoutesAreDescribed() for routes the
// fakes add, so an entry added here loosens both.
const QList<Held> &held()
{
    using K = ApiCatalog::Kind;
    // Each entry gives server kind, method, path pattern and query keys. An exception for one kind
    // or method doesn't cover another: DELETE under /Velkora/ is not listed, for example. The
    // trailing $ keeps the one-segment /Users/ pattern from taking longer paths, and its (?!New$)
    // leaves out user creation: POST /Users/u1 matches, POST /Users/New does not and has to be in
    // the description.
    static const QList<Held> list = {
        // The companion plugin's routes are not the servers' own.
        {K::jellyfin, "GET", "^/Velkora/.*", {}},
        {K::jellyfin, "PUT", "^/Velkora/.*", {}},
        {K::jellyfin, "POST", "^/Velkora/.*", {}},
        {K::emby, "GET", "^/Velkora/.*", {}},
        {K::emby, "PUT", "^/Velkora/.*", {}},
        {K::emby, "POST", "^/Velkora/.*", {}},
        // Routes of servers before 10.9 that the bindings still use.
        {K::jellyfin, "POST", "^/Users/[^/]+/Password$", {}},
        {K::jellyfin, "POST", "^/Users/(?!New$)[^/]+$", {}},
        // An older server's tuner-reset route, tried after the described one.
        {K::jellyfin, "POST", "^/LiveTv/TunerHosts/[^/]+/Reset$", {}},
        // Servers accept a recursive refresh, unpublished.
        {K::jellyfin, "POST", "^/Items/[^/]+/Refresh$", {"Recursive"}},
    };
    return list;
}

// Values built outside the coroutines (gcc 12 trips over braced lists of
// literals inside co_await expressions).
QStringList list(const char *commaSeparated) { return QString::fromUtf8(commaSeparated).split(QLatin1Char(',')); }
QList<RepositoryInfo> repositories() { return {RepositoryInfo{"Main", "https://example.invalid/manifest.json", true}}; }
DeviceOptionsDto renamed() { return DeviceOptionsDto{QStringLiteral("TV")}; }
// A single trigger is enough, since the conformance check looks at method, path and query keys and
// not at the body.
QList<json> triggers() { return {j("{'Type':'DailyTrigger'}")}; }
GameArtworkPriorityRequest priority() { return GameArtworkPriorityRequest{"nes", "gen", {}}; }

// Chooses a canned reply from the path, and in places the method, so that the bindings get JSON of
// a plausible shape and a row can run on to its last call. The tests here look at what was sent,
// so the values in the replies carry no meaning.
FakeHttpAdapter::Reply adminAnswerFor(const RequestOptions &o)
{
    // The path comes without the query, so a call gets the same reply whatever query keys it adds.
    const QString path = o.uri().path();
    // An entry ending in a slash stands for everything below it, the others for exactly that path.
    // GET /Users gets an array, while GET /Users/u1 passes this list and gets the single user
    // object further down.
    static const QStringList arrays = {"/SyncPlay/List", "/System/Logs", "/Localization/", "/Auth/Providers",
                                       "/Auth/PasswordResetProviders", "/Environment/Drives", "/Environment/DirectoryContents",
                                       "/ScheduledTasks", "/Repositories", "/Packages", "/Plugins", "/Library/VirtualFolders",
                                       "/Users", "/Velkora/Games/Libraries"};
    for (const QString &prefix : arrays) {
        // Only GET gets the array. A POST to /Repositories or /Library/VirtualFolders falls
        // through to the general object at the end.
        if ((path == prefix || (prefix.endsWith(QLatin1Char('/')) && path.startsWith(prefix))) && o.method == "GET")
            return FakeHttpAdapter::json(json::array());
    }
    // /System/Logs/Log gets here because /System/Logs in the list above has no trailing slash and
    // so matches only itself.
    if (path == QLatin1String("/System/Logs/Log") || path == QLatin1String("/Environment/ParentPath"))
        return FakeHttpAdapter::json("text");
    // /Users/New gets a user for whatever method, other paths under /Users/ only for GET. POST
    // /Users/u1/Password therefore ends at the general object.
    if (path == QLatin1String("/Users/New") || (path.startsWith(QLatin1String("/Users/")) && o.method == "GET"))
        return FakeHttpAdapter::json({{"Id", "u2"}, {"Name", "new"}});
    if (path == QLatin1String("/System/ActivityLog/Entries"))
        return FakeHttpAdapter::json({{"Items", json::array()}, {"TotalRecordCount", 0}});
    // The fallback has the fields of an empty page as well as an Id, so one body does for calls
    // that expect a list and for calls that expect a single object.
    return FakeHttpAdapter::json({{"Items", json::array()}, {"TotalRecordCount", 0}, {"Id", "x"}});
}

} // namespace

// Qt Test runs the private slots. The loaded catalogue is the only state they share; each run
// makes its own client and fake adapter, so the requests recorded in one row never show up in
// another.
class TestAdminConformance : public QObject {
    Q_OBJECT

    ApiCatalog m_api;
    // Stays false when the descriptions can't be loaded. The tests that compare against them then
    // skip instead of failing, while slowAnswersGetTheirLimits() runs regardless.
    bool m_haveApi = false;

    // Stops at the first request that has a problem. QVERIFY2 returns from this helper only, not
    // from the test that called it, so keep the call as the last statement of a test: anything
    // after it would still run following a failure.
    void check(ApiCatalog::Kind kind, const QList<RequestOptions> &requests)
    {
        for (const RequestOptions &request : requests) {
            // The fully encoded form keeps percent escapes, so an escaped slash inside a value
            // stays %2F and isn't taken for a separator between path segments. An empty result
            // means the request conforms; otherwise the text becomes the failure message.
            const QString problem = conformance::problemWith(m_api, kind, request, held(), QUrl::FullyEncoded);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

private slots:
    // Qt Test calls this once before the other tests. A failed load is no failure here;
    // m_api.error() supplies the reason for the skip message later.
    void initTestCase() { m_haveApi = m_api.load(apiDescriptionFolder()); }

    // Supplies the rows for the test of the same name without _data. Each row is a function that
    // takes a client and returns a task; nothing is sent until the test calls it. Single calls go
    // through drop() to fit the common Op type, longer rows are coroutines of their own.
    void jellyfinRequestsMatchTheDescription_data()
    {
        QTest::addColumn<Op>("op");
        // Captured by value below, because this function has returned by the time the rows run. In
        // a coroutine lambda the capture lives in the lambda object and not in the coroutine
        // frame, so that object has to outlive the task; the test's local op does.
        const QDateTime when = QDateTime::currentDateTimeUtc();
        // Every lambda has a type of its own. The declared Op member is what lets them all sit in
        // one braced list.
        struct Row {
            const char *name;
            Op op;
        };
        // Calls within a row run one after another, and one that throws ends the row with the rest
        // unsent. A new binding method needs a call here to be checked, as nothing finds the
        // methods by itself.
        const QList<Row> rows = {
            // SyncPlay and the clock.
            {"syncplay groups", [](MediaServerClient &c) { return drop(c.syncPlayApi()->getGroups()); }},
            {"syncplay group", [](MediaServerClient &c) { return drop(c.syncPlayApi()->getGroup("g1")); }},
            {"syncplay playback", [when](MediaServerClient &c) -> QCoro::Task<void> {
                 SyncPlayApi &s = *c.syncPlayApi();
                 co_await s.createGroup("Movie night");
                 co_await s.joinGroup("g1");
                 co_await s.setNewQueue(list("a,b"), 1, 100);
                 co_await s.setIgnoreWait(true);
                 co_await s.sendReady(true, "p1", 100, when);
                 co_await s.sendBuffering(false, "p1", 100);
                 co_await s.sendPing(42);
                 co_await s.sendPause();
                 co_await s.sendUnpause();
                 co_await s.sendSeek(500);
                 co_await s.sendStop();
                 co_await s.nextItem("p1");
                 co_await s.previousItem("p1");
                 co_await s.setPlaylistItem("p2");
                 co_await s.movePlaylistItem("p2", 0);
                 // Without a comma in the text, list() gives a list of one element; "a,b" above
                 // gives two.
                 co_await s.removeFromPlaylist(list("p1"));
                 co_await s.setShuffleMode(SyncPlayShuffleMode::shuffle);
                 co_await s.setRepeatMode(SyncPlayRepeatMode::repeatOne);
                 co_await s.leaveGroup();
                 co_await s.getUtcTime();
             }},
            // System, environment and keys.
            {"system", [](MediaServerClient &c) -> QCoro::Task<void> {
                 AdminSystemApi &a = c.adminSystemApi();
                 co_await a.getServerConfiguration();
                 co_await a.updateServerConfiguration(j("{'ServerName':'x'}"));
                 co_await a.getNamedConfiguration("encoding");
                 co_await a.updateNamedConfiguration("encoding", j("{}"));
                 co_await a.getItemCounts();
                 // Restart and shutdown go to the fake adapter like the other calls, so they can
                 // stand in the middle of the row without ending anything.
                 co_await a.restartServer();
                 co_await a.shutdownServer();
                 co_await a.uploadSplashscreen("png", "image/png");
                 co_await a.deleteSplashscreen();
                 co_await a.getLogFileContent("log.txt");
                 co_await a.getLogFiles();
                 co_await a.getCountries();
                 co_await a.getCultures();
                 co_await a.getParentalRatings();
                 co_await a.getLocalizationOptions();
                 co_await a.getAuthProviders();
                 co_await a.getPasswordResetProviders();
             }},
            {"activity", [](MediaServerClient &c) { return drop(c.adminSystemApi().getActivityLog(30, 10, true)); }},
            {"storage", [](MediaServerClient &c) { return drop(c.adminSystemApi().getStorageInfo()); }},
            {"environment", [](MediaServerClient &c) -> QCoro::Task<void> {
                 co_await c.adminEnvironmentApi().getDrives();
                 co_await c.adminEnvironmentApi().getDirectoryContents("/media", true, true);
                 co_await c.adminEnvironmentApi().getParentPath("/media/movies");
                 co_await c.adminEnvironmentApi().validatePath("/media");
             }},
            {"api keys", [](MediaServerClient &c) -> QCoro::Task<void> {
                 co_await c.adminApiKeysApi().getApiKeys();
                 co_await c.adminApiKeysApi().createApiKey("Kodi");
                 // The slash and the plus are there on purpose. Put into a path unescaped, the
                 // slash would split the key into two segments and the request would no longer fit
                 // a template with one placeholder.
                 co_await c.adminApiKeysApi().revokeApiKey("ab/c+d");
             }},
            // Users.
            {"users", [](MediaServerClient &c) -> QCoro::Task<void> {
                 AdminUsersApi &u = c.adminUsersApi();
                 co_await u.getUsers();
                 co_await u.getUserById("u1");
                 co_await u.createUser("new", QStringLiteral("pw"));
                 co_await u.updateUser("u1", j("{'Name':'n'}"));
                 co_await u.updateUserPolicy("u1", json(UserPolicy().toJson()));
                 co_await u.updateUserPassword("u1", QStringLiteral("pw"), false);
                 co_await u.deleteUser("u1");
             }},
            // Libraries and items.
            {"libraries", [](MediaServerClient &c) -> QCoro::Task<void> {
                 AdminLibraryApi &l = c.adminLibraryApi();
                 co_await l.getVirtualFolders();
                 co_await l.getAvailableLibraryOptions(QStringLiteral("movies"));
                 co_await l.updateLibraryOptions("lib1", j("{}"));
                 co_await l.addMediaPath("Movies", "/media/movies");
                 co_await l.removeMediaPath("Movies", "/media/movies", true);
                 co_await l.refreshLibrary();
                 co_await l.addVirtualFolder("Films", QStringLiteral("movies"), list("/a"), true);
                 co_await l.removeVirtualFolder("Films", true);
                 co_await l.renameVirtualFolder("Films", "Movies", true);
             }},
            {"items", [](MediaServerClient &c) -> QCoro::Task<void> {
                 AdminItemsApi &i = c.adminItemsApi();
                 // The item refresh is the request that the Recursive entry in held() makes room
                 // for.
                 co_await i.refreshItem("i1", true, true, false, MetadataRefreshMode::fullRefresh, MetadataRefreshMode::fullRefresh);
                 co_await i.getMetadataEditor("i1");
                 co_await i.getRemoteImages("i1", ImageType::backdrop, 0, 20, QStringLiteral("TheMovieDb"), true);
                 co_await i.updateContentType("i1", "movies");
                 co_await i.updateItem("i1", j("{'Name':'x'}"));
                 co_await i.searchRemote("musicalbum", j("{'SearchInfo':{'Name':'x'}}"));
                 co_await i.applyRemoteSearchResult("i1", j("{'Name':'x'}"), true);
                 // The image address is only a value to pass on; no image is fetched from it.
                 co_await i.downloadRemoteImage("i1", ImageType::primary, "http://127.0.0.1/a.jpg");
                 co_await i.deleteItemImage("i1", ImageType::logo, 0);
                 co_await i.uploadItemImage("i1", "png", "image/png", ImageType::primary);
             }},
            // What the change artwork and identify dialogs ask, in their forms.
            {"artwork and identify dialogs", [](MediaServerClient &c) -> QCoro::Task<void> {
                 AdminItemsApi &i = c.adminItemsApi();
                 // Leaves out the optional arguments that the items row fills in, so both the
                 // short and the long form of the query are checked.
                 co_await i.getRemoteImages("i1", ImageType::disc, std::nullopt, std::nullopt, std::nullopt, true);
                 co_await i.deleteItemImage("i1", ImageType::backdrop, 2);
                 // No index here, against 2 in the call before and 0 in the items row: an absent
                 // index and index zero are different requests.
                 co_await i.deleteItemImage("i1", ImageType::primary);
                 // The type is capitalised here and lower case in the items row ("musicalbum"), so
                 // both spellings have to lead to a described route.
                 co_await i.searchRemote("Series", j("{'SearchInfo':{'Name':''},'ItemId':'i1','IncludeDisabledProviders':false,'SearchProviderName':'TheMovieDb'}"));
                 co_await i.applyRemoteSearchResult("i1", j("{'Name':'x'}"), false);
                 co_await i.uploadItemImage("i1", "gif", "image/jpeg", ImageType::thumb);
             }},
            // Tasks, plugins, devices, backups, live TV.
            {"tasks", [](MediaServerClient &c) -> QCoro::Task<void> {
                 co_await c.adminTasksApi().getTasks();
                 co_await c.adminTasksApi().getTask("t1");
                 co_await c.adminTasksApi().startTask("t1");
                 co_await c.adminTasksApi().stopTask("t1");
                 co_await c.adminTasksApi().updateTaskTriggers("t1", triggers());
             }},
            {"plugins", [](MediaServerClient &c) -> QCoro::Task<void> {
                 AdminPluginsApi &p = c.adminPluginsApi();
                 co_await p.getRepositories();
                 co_await p.setRepositories(repositories());
                 co_await p.getAvailablePackages();
                 co_await p.getInstalledPlugins();
                 // The space in the package name has to be escaped wherever the name goes into the
                 // URL.
                 co_await p.installPackage("Open Subtitles", "guid", "1.0.0.0", QStringLiteral("https://example.invalid/m.json"));
                 co_await p.enablePlugin("pid", "1.0.0.0");
                 co_await p.disablePlugin("pid", "1.0.0.0");
                 co_await p.uninstallPlugin("pid", "1.0.0.0");
                 co_await p.getConfigurationPages();
             }},
            {"devices", [](MediaServerClient &c) -> QCoro::Task<void> {
                 co_await c.adminDevicesApi().getDevices();
                 co_await c.adminDevicesApi().deleteDevice("d1");
                 co_await c.adminDevicesApi().updateDeviceOptions("d1", renamed());
             }},
            {"backups", [](MediaServerClient &c) -> QCoro::Task<void> {
                 co_await c.adminBackupApi().getBackups();
                 co_await c.adminBackupApi().createBackup(j("{'Database':true}"));
                 co_await c.adminBackupApi().restoreBackup("backup.zip");
                 // A full path with slashes, where the restore above gets a bare file name.
                 co_await c.adminBackupApi().getBackupManifest("/config/backup.zip");
             }},
            {"live tv", [](MediaServerClient &c) -> QCoro::Task<void> {
                 AdminLiveTvApi &l = c.adminLiveTvApi();
                 co_await l.getLiveTvConfiguration();
                 co_await l.updateLiveTvConfiguration(j("{}"));
                 co_await l.getTunerHostTypes();
                 co_await l.discoverTuners();
                 co_await l.addTunerHost(j("{'Type':'m3u'}"));
                 co_await l.removeTunerHost("t1");
                 co_await l.resetTuner("t1");
                 co_await l.addListingProvider(j("{'Type':'xmltv'}"), true, true);
                 co_await l.removeListingProvider("p1");
                 co_await l.getSchedulesDirectCountries();
                 co_await l.getListingProviderLineups("USA", "12345", "p1");
                 co_await l.setChannelMappings(j("{'ProviderId':'p1'}"));
             }},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << row.op;
    }

    // Runs once per row: plays the row's calls against a fresh client, then compares everything
    // the fake adapter recorded with the Jellyfin description.
    void jellyfinRequestsMatchTheDescription()
    {
        if (!m_haveApi)
            QSKIP(qPrintable(QStringLiteral("API descriptions not found (") + m_api.error() + QLatin1Char(')')));
        QFETCH(Op, op);
        auto f = ClientFixture::make(ServerType::jellyfin);
        f.fake->setHandler(adminAnswerFor);
        // An exception from a binding, such as one raised while reading a reply, is turned into an
        // ordinary failure with its text. The remaining rows still run.
        try {
            awaitTask(op(*f.client));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        // check() loops over the recorded requests and would pass on an empty list, so a row that
        // sent nothing has to fail here.
        QVERIFY(f.count() > 0);
        check(ApiCatalog::Kind::jellyfin, f.fake->requests());
    }

    // A backup's creation and restore answer when the server has done the
    // work: ten minutes for them, the usual limit for the list; a log is
    // taken up to the large answer limit.
    void slowAnswersGetTheirLimits()
    {
        // No catalogue is needed, so there is no skip. Each comparison reads the last recorded
        // request and must directly follow its own call.
        auto f = ClientFixture::make(ServerType::jellyfin);
        f.fake->setHandler(adminAnswerFor);
        AdminBackupApi &backups = f.client->adminBackupApi();
        awaitTask(backups.createBackup(json::object()));
        // 600000 ms is 10 * 60 * 1000, the ten minutes.
        QCOMPARE(f.fake->requests().last().totalTimeout, std::optional<Milliseconds>(Milliseconds(600000)));
        awaitTask(backups.restoreBackup(QStringLiteral("/config/backup.zip")));
        QCOMPARE(f.fake->requests().last().totalTimeout, std::optional<Milliseconds>(Milliseconds(600000)));
        awaitTask(backups.getBackups());
        // nullopt means that the request carries no total limit of its own. It also shows that the
        // long limit of the two calls before doesn't stick to later requests.
        QCOMPARE(f.fake->requests().last().totalTimeout, std::nullopt);
        awaitTask(f.client->adminSystemApi().getLogFileContent(QStringLiteral("log.txt")));
        QCOMPARE(f.fake->requests().last().maxBodyBytes, std::optional<qint64>(kBytesBodyLimit));
    }

    // The games binding talks to the plugin alike on both kinds; the plugin's
    // routes are held, so this pins the method and that no server route is hit.
    void gamesRequests_data()
    {
        // The server type travels as an int, which Qt Test can store without a metatype
        // declaration; the test casts it back with ServerType(kind).
        QTest::addColumn<int>("kind");
        QTest::newRow("jellyfin") << int(ServerType::jellyfin);
        QTest::newRow("emby") << int(ServerType::emby);
    }

    void gamesRequests()
    {
        if (!m_haveApi)
            QSKIP("API descriptions not found");
        QFETCH(int, kind);
        auto f = ClientFixture::make(ServerType(kind));
        f.fake->setHandler(adminAnswerFor);
        // Receives the two downloaded files and is deleted with them at the end of the test. Both
        // downloads are awaited before that, so the folder is there as long as they need it.
        QTemporaryDir dir;
        GamesApi &g = f.client->gamesApi();
        awaitTask(drop(g.getLibraries()));
        awaitTask(drop(g.getSystems("lib")));
        awaitTask(drop(g.getGames("lib", QStringLiteral("nes"))));
        awaitTask(drop(g.getGame("lib", "g1")));
        awaitTask(drop(g.getArtworkCapabilities()));
        awaitTask(drop(g.getSave("s1")));
        awaitTask(g.putSave("s1", "data"));
        awaitTask(g.downloadRom("lib", "g1", dir.filePath("rom")));
        awaitTask(g.downloadBios("lib", "b1", dir.filePath("bios")));
        awaitTask(drop(g.getArtworkManifest("lib", "key", QStringLiteral("gen"), "nes")));
        awaitTask(g.submitArtworkPriority("lib", priority(), "key"));
        // An empty override here and a set value in the next call cover both forms of the override
        // requests.
        awaitTask(drop(g.setGameCoreOverride("lib", "g1", std::nullopt)));
        awaitTask(drop(g.setGameBackendOverride("lib", "g1", QStringLiteral("native"))));
        // The entries in held() are listed per server kind, so the catalogue kind has to follow
        // the server type of the row.
        const auto catalogKind = kind == int(ServerType::jellyfin) ? ApiCatalog::Kind::jellyfin : ApiCatalog::Kind::emby;
        // held() lets GET, PUT and POST through for anything below /Velkora/, so check() alone
        // wouldn't notice a wrong path there. This loop narrows it to the games routes.
        for (const RequestOptions &r : f.fake->requests())
            QVERIFY2(r.uri().path().startsWith(QLatin1String("/Velkora/Games/")), qPrintable(r.uri().toString()));
        check(catalogKind, f.fake->requests());
    }

    // The fakes' own routes are the servers' (or held for the same reasons).
    void fakeRoutesAreDescribed()
    {
        if (!m_haveApi)
            QSKIP("API descriptions not found");
        // The Jellyfin round covers the administration and the games routes, the Emby round the
        // games routes alone.
        for (auto flavour : {tarvo::test::FakeFlavour::jellyfin, tarvo::test::FakeFlavour::emby}) {
            tarvo::test::FakeMediaServerOptions options;
            options.flavour = flavour;
            tarvo::test::FakeMediaServer server(options);
            const auto kind = flavour == tarvo::test::FakeFlavour::jellyfin ? ApiCatalog::Kind::jellyfin : ApiCatalog::Kind::emby;
            QList<std::pair<QByteArray, QString>> routes;
            // Declared outside the if so that the fake lives until the end of the round. It comes
            // after server and is therefore destroyed before the server it was built on.
            std::unique_ptr<tarvo::test::FakeAdminServer> admin;
            if (flavour == tarvo::test::FakeFlavour::jellyfin) {
                admin = std::make_unique<tarvo::test::FakeAdminServer>(server);
                routes += admin->routes();
            }
            tarvo::test::FakeGamesPlugin games(server);
            routes += games.routes();
            for (const auto &[method, tmpl] : routes) {
                // The held patterns are written for real paths, so each placeholder becomes an x:
                // /Users/{id}/Password turns into /Users/x/Password, which the password entry
                // matches. The catalogue is asked with the untouched template.
                const QString sample = QString(tmpl).replace(QRegularExpression(QStringLiteral("\\{[^}]+\\}")), QStringLiteral("x"));
                // Either one is enough: a described template, or an exception for the same kind
                // and method.
                if (m_api.hasTemplate(kind, method, tmpl) || conformance::heldFor(held(), kind, method, sample))
                    continue;
                // Ends the test at the first unknown route, so further ones only show once this
                // one is described or held.
                QFAIL(qPrintable(QStringLiteral("undescribed fake route ") + QString::fromLatin1(method) + QLatin1Char(' ') + tmpl));
            }
        }
    }
};

// The class is declared in a source file, so the moc output has to be included after it; without
// that the code behind Q_OBJECT would be missing at link time.
TARVO_TEST_GUILESS_MAIN(TestAdminConformance)
#include "test_admin_conformance.moc"
