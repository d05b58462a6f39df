// The administration bindings against the loopback fake Jellyfin server:
// candidate routes tried in order, read-modify-write edits that lose nothing
// the server stored, each request's path, query and body, and API keys kept
// out of the request log.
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
#include "server_core/api/syncplay_api.h"
#include "server_core/api/user_library_api.h"
#include "server_core/errors.h"
#include "server_core/http_client_exception.h"
#include "server_core/models/admin.h"
#include "server_core/models/server_user.h"
#include "server_core/server_log.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_admin_server.h"

#include "json_text.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {
using tarvo::test::j;


// A fake Jellyfin server with its administration routes and a client signed in
// as the demo administrator.
struct AdminLive {
    // startServer() runs inside the initializer of admin, so the server is already listening when
    // admin is built on it and when client reads baseUrl() after that.
    explicit AdminLive(FakeAdminOptions options = {})
        : admin(startServer(server), options)
        , client(server.baseUrl(), DeviceInfo{"dev-1", "Test PC", "TarvoTV for Windows", "0.1.0"})
    {
        // The token is taken from the fake in-process, so the client is signed in without sending
        // a login request. The user id must belong to the same user, as tests compare what this
        // client reads with what the fake stores for demoUserId().
        client.setAccessToken(server.issueToken(server.demoUserId()));
        client.setUserId(server.demoUserId());
        // Starts the request log empty, so that a test can compare sent() with a complete list of
        // its own calls.
        server.http().clearRequests();
    }

    // Returns the reference it was given, which lets the start happen in the middle of the
    // constructor's initializer list instead of in its body, where it would come too late for
    // admin and client.
    static FakeMediaServer &startServer(FakeMediaServer &s)
    {
        // qFatal() ends the whole test program here: without a listening server every following
        // request would fail for a reason that has nothing to do with the test.
        if (!s.start())
            qFatal("fake server did not start");
        return s;
    }

    // "METHOD /path?query" of every request, raw as sent.
    QStringList sent()
    {
        // The target is kept percent-encoded and with its query, so comparisons see the exact
        // escapes and the order of the query keys, for example "DELETE
        // /LiveTv/ListingProviders?id=provider-1".
        QStringList out;
        for (const auto &r : server.http().requests())
            out << QString::fromLatin1(r.method) + QLatin1Char(' ') + QString::fromLatin1(r.target);
        return out;
    }
    // Needs a request since the last clear(). It is the newest request of any kind, so a test must
    // look at it before making another client call, even one that only reads.
    const FakeRequest &last() { return server.http().requests().last(); }
    void clear() { server.http().clearRequests(); }

    // Members are built in the order they are declared, not in the order of the initializer list.
    // The server must stay first, since admin and client both take something from it; destruction
    // runs the other way, so the server goes last.
    FakeMediaServer server;
    FakeAdminServer admin;
    JellyfinMediaServerClient client;
};

} // namespace

// Every test builds its own AdminLive, so edits, faults and request logs never carry over from one
// test to the next. Qt Test pairs a slot with the slot of the same name ending in _data and runs
// it once for each row.
class TestAdminBindings : public QObject {
    Q_OBJECT

private slots:
    // ---- ids in request paths ----

    // Every id joined into a path is one encoded segment; ids that would name
    // another path are refused before anything is sent.
    void idsAreOnePathSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("encoded"); // empty: refused
        // An empty expected text marks a refusal. A dot segment would be resolved away by URL
        // handling, and an empty id would leave the route naming the collection instead of one
        // item.
        QTest::newRow("..") << ".." << "";
        QTest::newRow(".") << "." << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("a/b") << "a/b" << "a%2Fb";
        // Only an id that is a dot segment as a whole is refused. Here the slashes become %2F, so
        // the dots stay part of one longer segment and cannot climb to /System/Restart.
        QTest::newRow("climbing") << "../../System/Restart" << "..%2F..%2FSystem%2FRestart";
        QTest::newRow("x?y#z") << "x?y#z" << "x%3Fy%23z";
        // The percent sign itself is encoded as %25. If the id were passed through as already
        // encoded, the server would decode it to ".." and see a dot segment after all.
        QTest::newRow("%2e%2e") << "%2e%2e" << "%252e%252e";
        // Non-ASCII text is encoded as its UTF-8 bytes: the two ideographs take three bytes each
        // and the last letter takes two, C3 A9, which makes eight escapes.
        QTest::newRow("non-ASCII") << QStringLiteral("映画é") << "%E6%98%A0%E7%94%BB%C3%A9";
    }

    void idsAreOnePathSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, encoded);
        AdminLive live;
        // The Emby client talks to the same fake server, so live.sent() records its requests too.
        // Its user id u1 is what appears in the two /Users/u1/ routes below.
        EmbyMediaServerClient emby(live.server.baseUrl(), DeviceInfo{"dev-1", "Test PC", "TarvoTV for Windows", "0.1.0"});
        emby.setAccessToken(QStringLiteral("t"));
        emby.setUserId(QStringLiteral("u1"));
        auto &jf = live.client;
        // Each entry pairs the expected request line, with %1 in place of the encoded id, with the
        // call that should produce it. The lambdas capture id and both clients by reference, so
        // the list must not outlive this function. A new binding that joins an id into a path
        // belongs here.
        const QList<std::pair<QString, std::function<void()>>> calls = {
            {"POST /Items/%1/Refresh", [&] { awaitTask(jf.adminItemsApi().refreshItem(id)); }},
            {"DELETE /Items/%1/Images/Primary", [&] { awaitTask(jf.adminItemsApi().deleteItemImage(id, ImageType::primary)); }},
            {"GET /Users/%1", [&] { awaitTask(jf.adminUsersApi().getUserById(id)); }},
            {"DELETE /Users/%1", [&] { awaitTask(jf.adminUsersApi().deleteUser(id)); }},
            {"GET /ScheduledTasks/%1", [&] { awaitTask(jf.adminTasksApi().getTask(id)); }},
            {"POST /ScheduledTasks/Running/%1", [&] { awaitTask(jf.adminTasksApi().startTask(id)); }},
            {"GET /System/Configuration/%1", [&] { awaitTask(jf.adminSystemApi().getNamedConfiguration(id)); }},
            {"DELETE /Auth/Keys/%1", [&] { awaitTask(jf.adminApiKeysApi().revokeApiKey(id)); }},
            {"POST /LiveTv/Tuners/%1/Reset", [&] { awaitTask(jf.adminLiveTvApi().resetTuner(id)); }},
            {"GET /SyncPlay/%1", [&] { awaitTask(jf.syncPlayApi()->getGroup(id)); }},
            {"POST /UserFavoriteItems/%1", [&] { awaitTask(jf.userLibraryApi().markFavorite(id)); }},
            {"POST /Users/u1/FavoriteItems/%1", [&] { awaitTask(emby.userLibraryApi().markFavorite(id)); }},
            {"GET /Users/u1/Items/%1", [&] { awaitTask(emby.userLibraryApi().getItem(id)); }},
        };
        for (const auto &[route, call] : calls) {
            // Clearing before each call lets the checks below judge that call alone; otherwise
            // first() would keep returning the request of the first entry.
            live.clear();
            if (encoded.isEmpty()) {
                QVERIFY_THROWS_EXCEPTION(ArgumentError, call());
                // The exception alone is not enough: this also proves that the id was refused
                // before a request left the client.
                QVERIFY2(live.sent().isEmpty(), qPrintable(route));
                continue;
            }
            try {
                call();
            } catch (const std::exception &error) {
                // The fake server need not know the id; only the path sent counts.
                qDebug() << route << "answered with a failure:" << error.what();
            }
            // Also guards the first() below, which needs a non-empty list.
            QVERIFY2(!live.sent().isEmpty(), qPrintable(route));
            // The first request is compared, not the last, because a call with several candidate
            // routes may go on to a differently spelled path after a failure. The query is cut
            // off, since some of these calls, such as refreshItem(), add one.
            const QString sent = live.sent().first().section(QLatin1Char('?'), 0, 0);
            // The route holds a single %1 and arg() runs once, so escapes such as %2F in the
            // inserted text are not taken for further place markers.
            QCOMPARE(sent, route.arg(encoded));
        }
    }

    // ---- candidate routes in order ----

    void backupsOnAnOlderServer()
    {
        // With this option the fake does not serve the /Backup routes, so each of the three calls
        // below is sent twice: first to the /Backup form, then to the /System/Backups form that
        // answers.
        AdminLive live(FakeAdminOptions{true});
        const auto backups = awaitTask(live.client.adminBackupApi().getBackups());
        QCOMPARE(backups.size(), 1);
        QCOMPARE(live.sent(), (QStringList{"GET /Backup", "GET /System/Backups"}));

        live.clear();
        const json created = awaitTask(live.client.adminBackupApi().createBackup(j("{'Database':true,'Metadata':false}")));
        // The server hands back the options it received, which shows that the body was sent again
        // in full with the second request and not lost with the first.
        QVERIFY(created["Options"] == j("{'Database':true,'Metadata':false}"));
        QCOMPARE(live.sent(), (QStringList{"POST /Backup/Create", "POST /System/Backups"}));

        live.clear();
        // The path comes from the backup just created, so the restore names an archive this server
        // knows and succeeds on the second candidate.
        const QString path = QString::fromStdString(created["Path"].get<std::string>());
        awaitTask(live.client.adminBackupApi().restoreBackup(path));
        QCOMPARE(live.sent(), (QStringList{"POST /Backup/Restore", "POST /System/Backups/Restore"}));
        // Checks the body of the fallback request: the archive is named under ArchiveFileName and
        // nothing else is sent.
        QVERIFY(live.last().json() == (json{{"ArchiveFileName", path.toStdString()}}));
    }

    void backupsOnACurrentServer()
    {
        AdminLive live;
        QCOMPARE(awaitTask(live.client.adminBackupApi().getBackups()).size(), 1);
        // One entry only: once the first candidate has answered, the others must not be tried.
        QCOMPARE(live.sent(), QStringList{"GET /Backup"});
        const json manifest = awaitTask(live.client.adminBackupApi().getBackupManifest("/config/data/backups/jellyfin-backup-1.zip"));
        QVERIFY((manifest["ServerVersion"]) == (json("10.11.0")));
        // A backup the server does not know: every route answers 404, the last is raised.
        live.clear();
        try {
            awaitTask(live.client.adminBackupApi().restoreBackup("missing.zip"));
            QFAIL("expected a failure");
        } catch (const HttpClientException &e) {
            QCOMPARE(e.statusCode(), std::optional<int>(404));
        }
        // Four candidates exist for a restore, and a 404 from each moves on to the next. The count
        // and the last route together pin the end of that list; adding or removing a candidate
        // changes both.
        QCOMPARE(live.sent().size(), 4);
        QCOMPARE(live.sent().last(), QStringLiteral("POST /Environment/Backups/Restore"));
    }

    void liveTvConfigurationCandidates()
    {
        AdminLive live;
        // The pattern is case-sensitive and anchored at both ends, so the fault hits the
        // lower-case spelling alone. The 404 sends the client on to the "LiveTv" spelling, which
        // the fake answers normally.
        live.server.http().addFault("GET", QStringLiteral("^/System/Configuration/livetv$"), FakeResponse::text("Not found", 404), 1);
        const json config = awaitTask(live.client.adminLiveTvApi().getLiveTvConfiguration());
        QCOMPARE(config["TunerHosts"].size(), std::size_t(1));
        QCOMPARE(live.sent(), (QStringList{"GET /System/Configuration/livetv", "GET /System/Configuration/LiveTv"}));

        live.clear();
        // A 500 says that the route exists but failed, so the client must report it at once.
        // Trying the next spelling could hide a real server error behind a second answer.
        live.server.http().addFault("GET", QStringLiteral("^/System/Configuration/livetv$"), FakeResponse::text("Boom", 500), 1);
        try {
            awaitTask(live.client.adminLiveTvApi().getLiveTvConfiguration());
            QFAIL("expected a failure");
        } catch (const HttpClientException &e) {
            QCOMPARE(e.statusCode(), std::optional<int>(500));
        }
        // The single entry is the proof that no other candidate was tried after the 500.
        QCOMPARE(live.sent(), QStringList{"GET /System/Configuration/livetv"});

        // The described reset route is the first candidate: no failed request first.
        live.clear();
        awaitTask(live.client.adminLiveTvApi().resetTuner("tuner-1"));
        QCOMPARE(live.sent(), (QStringList{"POST /LiveTv/Tuners/tuner-1/Reset"}));
    }

    void pluginVersionForms()
    {
        AdminLive live;
        const QString id = QStringLiteral("0d1e5f3a8c2b4e7fa9b6c5d4e3f2a1b0");
        awaitTask(live.client.adminPluginsApi().disablePlugin(id, QStringLiteral("1.2.3.4-beta")));
        QCOMPARE(live.sent(), (QStringList{"POST /Plugins/" + id + "/1.2.3.4-beta/Disable", "POST /Plugins/" + id + "/1.2.3.4/Disable"}));
        const auto plugins = awaitTask(live.client.adminPluginsApi().getInstalledPlugins());
        // Reads the list back, since the request lines above do not show that the plugin was
        // really switched off.
        QVERIFY(plugins[0].status == PluginStatus::disabled);
        QVERIFY(plugins[1].status == PluginStatus::superseded);
        awaitTask(live.client.adminPluginsApi().uninstallPlugin(id, QStringLiteral("1.2.3.4")));
        // plugins was read before the removal, so exactly one entry must be gone, whatever number
        // the fake starts with.
        QCOMPARE(awaitTask(live.client.adminPluginsApi().getInstalledPlugins()).size(), plugins.size() - 1);
    }

    // ---- read-modify-write keeps what the client does not edit ----

    void policyEditKeepsServerKeys()
    {
        AdminLive live;
        const QString id = live.server.demoUserId();
        // Taken from the fake's own store and not through the client. A key that the client's
        // model drops while reading would be missing from both sides if the client supplied this
        // copy, and the loss would go unseen.
        const json before = (*live.admin.user(id))["Policy"];
        const ServerUser user = awaitTask(live.client.adminUsersApi().getUserById(id));
        QVERIFY(user.policy);
        // Edits a copy of the policy as it was parsed. Keys that UserPolicy has no field for must
        // travel through the parse and toJson() unchanged for the checks below to hold.
        UserPolicy policy = *user.policy;
        policy.enableContentDeletion = true;
        policy.blockedTags = QStringList{"horror"};
        awaitTask(live.client.adminUsersApi().updateUserPolicy(id, json(policy.toJson())));

        json expected = before;
        expected["EnableContentDeletion"] = true;
        expected["BlockedTags"] = json::array({"horror"});
        const json stored = (*live.admin.user(id))["Policy"];
        // Compares key by key, so that a failure names the key that was lost or changed instead of
        // only reporting two unequal documents.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(stored.contains(it.key()) && stored[it.key()] == *it, it.key().c_str());
        // The loop finds lost and changed keys but not added ones; the equal size rules those out.
        // Together they amount to full equality.
        QCOMPARE(stored.size(), expected.size());
        // The provider ids the server requires went with it.
        QVERIFY(live.last().json()["AuthenticationProviderId"] == json("Jellyfin.Server.Implementations.Users.DefaultAuthenticationProvider"));
    }

    void configurationEditsKeepServerKeys()
    {
        AdminLive live;
        // Server configuration.
        json config = awaitTask(live.client.adminSystemApi().getServerConfiguration());
        // nlohmann::json copies by value, so this keeps the state before the edit while config is
        // changed.
        const json before = config;
        config["ServerName"] = "Renamed";
        awaitTask(live.client.adminSystemApi().updateServerConfiguration(config));
        json expected = before;
        expected["ServerName"] = "Renamed";
        // The whole document is compared, so an edit that sent only ServerName, and so replaced
        // the rest, would fail here.
        QVERIFY(live.admin.serverConfiguration() == expected);

        // A named configuration.
        json encoding = awaitTask(live.client.adminSystemApi().getNamedConfiguration("encoding"));
        encoding["EnableTonemapping"] = true;
        awaitTask(live.client.adminSystemApi().updateNamedConfiguration("encoding", encoding));
        // AllowHevcEncoding was never touched by the edit. Its stored value is checked beside the
        // edited one to show that the rest of the section went back with it.
        QVERIFY((live.admin.namedConfiguration("encoding")["AllowHevcEncoding"]) == (json(false)));
        QVERIFY((live.admin.namedConfiguration("encoding")["EnableTonemapping"]) == (json(true)));

        // Library options.
        const auto libraries = awaitTask(live.client.adminLibraryApi().getVirtualFolders());
        QCOMPARE(libraries.size(), 2);
        QVERIFY(libraries[0].libraryOptions);
        // The options are copied out of the optional and edited as plain JSON, so nested parts
        // such as TypeOptions are sent back as they were read.
        json options = *libraries[0].libraryOptions;
        options["EnableRealtimeMonitor"] = false;
        awaitTask(live.client.adminLibraryApi().updateLibraryOptions(libraries[0].itemId, options));
        // The body is exactly the library's item id and its full options. The options replace the
        // stored ones, so sending the edited key alone would lose the others.
        QVERIFY(live.last().json() == json({{"Id", libraries[0].itemId.toStdString()}, {"LibraryOptions", options}}));
        QVERIFY(live.admin.libraries()[0]["LibraryOptions"] == options);
        QVERIFY((live.admin.libraries()[0]["LibraryOptions"]["TypeOptions"][0]["MetadataFetchers"]) == (json::array({"TheMovieDb"})));

        // The user's name and configuration.
        const ServerUser me = awaitTask(live.client.adminUsersApi().getUserById(live.server.demoUserId()));
        // The two empty arguments leave their fields as they were, and the third sets the excluded
        // libraries. Everything else in the configuration, such as the audio language checked
        // below, has to survive the copy.
        const UserConfiguration changed = me.configuration->copyWith(std::nullopt, std::nullopt, QStringList{"lib1"});
        // The "Id" is put in on purpose: the binding addresses the user by its first argument and
        // builds the body from name and configuration only, which the last check of this test
        // confirms.
        awaitTask(live.client.adminUsersApi().updateUser(me.id, json{{"Name", "demo"}, {"Configuration", changed.toJson()}, {"Id", "ignored"}}));
        const json stored = (*live.admin.user(me.id))["Configuration"];
        QVERIFY((stored["MyMediaExcludes"]) == (json::array({"lib1"})));
        QVERIFY((stored["AudioLanguagePreference"]) == (json("eng")));
        // last() is still the update here, because live.admin.user() reads the fake directly and
        // adds no request.
        QVERIFY(!live.last().json().contains("Id"));
    }

    void liveTvEditsKeepMappingsAndPassword()
    {
        AdminLive live;
        const json config = awaitTask(live.client.adminLiveTvApi().getLiveTvConfiguration());
        const json storedProvider = config["ListingProviders"][0];
        // The form shows the password blank and knows nothing of mappings.
        const json form = {{"ListingsId", "USA-OTA-99999"}, {"Password", ""}, {"Username", nullptr}};
        // The edits are laid over the stored provider, so its Id and ChannelMappings stay in the
        // request. "Password" is listed as a key whose blank value means "unchanged", and the null
        // Username does not erase the stored name either. Sending the form alone would wipe all of
        // these.
        const json sent = awaitTask(live.client.adminLiveTvApi().addListingProvider(mergeEdits(storedProvider, form, {"Password"}), true));
        QVERIFY((sent["Id"]) == (storedProvider["Id"]));
        const json provider = live.admin.namedConfiguration("livetv")["ListingProviders"][0];
        QVERIFY((provider["ListingsId"]) == (json("USA-OTA-99999")));
        QVERIFY((provider["Password"]) == (storedProvider["Password"]));
        QVERIFY((provider["Username"]) == (storedProvider["Username"]));
        QVERIFY(provider["ChannelMappings"] == storedProvider["ChannelMappings"]);
        // The login check asked for by the true argument is the only thing in the query; the
        // provider itself travels in the body.
        QCOMPARE(live.last().queryKeys(), QStringList{"validateLogin"});

        const json storedTuner = config["TunerHosts"][0];
        // The edit holds just the new name, and the merge supplies the rest, Id included. The
        // stored host is still the first in the list afterwards, so it was replaced and not added
        // a second time.
        awaitTask(live.client.adminLiveTvApi().addTunerHost(mergeEdits(storedTuner, json{{"FriendlyName", "Den"}})));
        json expectedTuner = storedTuner;
        expectedTuner["FriendlyName"] = "Den";
        QVERIFY(live.admin.namedConfiguration("livetv")["TunerHosts"][0] == expectedTuner);

        awaitTask(live.client.adminLiveTvApi().setChannelMappings(
            json{{"ProviderId", "provider-1"}, {"TunerChannelId", "5.1"}, {"ProviderChannelId", "20002"}}));
        // Two mappings are expected after the call: the new one joins the stored one instead of
        // replacing the list.
        QCOMPARE(live.admin.namedConfiguration("livetv")["ListingProviders"][0]["ChannelMappings"].size(), std::size_t(2));
        awaitTask(live.client.adminLiveTvApi().removeListingProvider("provider-1"));
        QCOMPARE(live.sent().last(), QStringLiteral("DELETE /LiveTv/ListingProviders?id=provider-1"));
        QVERIFY(live.admin.namedConfiguration("livetv")["ListingProviders"].empty());
    }

    // ---- requests: paths, queries and bodies ----

    void libraryRequests()
    {
        AdminLive live;
        auto &lib = live.client.adminLibraryApi();
        awaitTask(lib.addVirtualFolder("Mixed"));
        QCOMPARE(live.sent().last(), QStringLiteral("POST /Library/VirtualFolders?name=Mixed&refreshLibrary=true"));
        // Without a type or paths the query has no collectionType, but a body is still sent, as an
        // empty object.
        QCOMPARE(live.last().body, QByteArray("{}"));
        awaitTask(lib.addVirtualFolder("Films", QStringLiteral("movies"), QStringList{"/media/a", "/media/b"}));
        QCOMPARE(live.sent().last(), QStringLiteral("POST /Library/VirtualFolders?name=Films&collectionType=movies&refreshLibrary=true"));
        // Each path becomes one PathInfos entry, in the order given. The comparison is on bytes,
        // so it fixes the layout as well as the content.
        QCOMPARE(live.last().body, QByteArray("{\"LibraryOptions\":{\"PathInfos\":[{\"Path\":\"/media/a\"},{\"Path\":\"/media/b\"}]}}"));
        awaitTask(lib.addMediaPath("Films", "/media/c"));
        QVERIFY(live.last().json() == json({{"Name", "Films"}, {"Path", "/media/c"}}));
        awaitTask(lib.removeMediaPath("Films", "/media/a"));
        QCOMPARE(live.sent().last(), QStringLiteral("DELETE /Library/VirtualFolders/Paths?name=Films&path=%2Fmedia%2Fa&refreshLibrary=true"));
        awaitTask(lib.renameVirtualFolder("Films", "Cinema"));
        QCOMPARE(live.sent().last(), QStringLiteral("POST /Library/VirtualFolders/Name?name=Films&newName=Cinema&refreshLibrary=true"));
        QVERIFY(live.last().body.isEmpty());
        const auto folders = awaitTask(lib.getVirtualFolders());
        QCOMPARE(folders.last().name, QStringLiteral("Cinema"));
        // Follows the edits above: the library began with /media/a and /media/b, gained /media/c
        // and lost /media/a. It also shows that the rename kept the paths.
        QCOMPARE(folders.last().locations, (QStringList{"/media/b", "/media/c"}));
        QCOMPARE(folders.last().collectionType, std::optional<QString>("movies"));
        awaitTask(lib.removeVirtualFolder("Cinema"));
        QCOMPARE(live.sent().last(), QStringLiteral("DELETE /Library/VirtualFolders?name=Cinema&refreshLibrary=true"));
        // An empty content type is left out of the query altogether instead of being sent as an
        // empty value, as the next call with "tvshows" shows by contrast.
        awaitTask(lib.getAvailableLibraryOptions(QString()));
        QCOMPARE(live.sent().last(), QStringLiteral("GET /Libraries/AvailableOptions?isNewLibrary=false"));
        awaitTask(lib.getAvailableLibraryOptions(QStringLiteral("tvshows")));
        QCOMPARE(live.sent().last(), QStringLiteral("GET /Libraries/AvailableOptions?libraryContentType=tvshows&isNewLibrary=false"));
        awaitTask(lib.refreshLibrary());
        QCOMPARE(live.sent().last(), QStringLiteral("POST /Library/Refresh"));
    }

    void itemRequests()
    {
        AdminLive live;
        const QString movie = live.server.itemIds("Movie").first();
        auto &items = live.client.adminItemsApi();
        awaitTask(items.refreshItem(movie));
        // With default arguments only the two refresh modes are sent. The optional flags are
        // absent, which leaves their meaning to the server.
        QCOMPARE(live.sent().last(), "POST /Items/" + movie + "/Refresh?MetadataRefreshMode=Default&ImageRefreshMode=Default");
        // The third flag is false and still appears as ReplaceAllImages=false: a flag is left out
        // only when it is not given. Note that the query order differs from the argument order.
        awaitTask(items.refreshItem(movie, true, true, false, MetadataRefreshMode::fullRefresh, MetadataRefreshMode::validationOnly));
        QCOMPARE(live.sent().last(), "POST /Items/" + movie
                                         + "/Refresh?Recursive=true&MetadataRefreshMode=FullRefresh&ImageRefreshMode=ValidationOnly"
                                           "&ReplaceAllMetadata=true&ReplaceAllImages=false");
        // The missing start index and the empty provider name both drop out, so only Type and
        // Limit reach the query.
        const json images = awaitTask(items.getRemoteImages(movie, ImageType::backdrop, std::nullopt, 10, QString()));
        QCOMPARE(live.sent().last(), "GET /Items/" + movie + "/RemoteImages?Type=Backdrop&Limit=10");
        QVERIFY((images["Providers"]) == (json::array({"TheMovieDb"})));
        QVERIFY((images["Images"][0]["Type"]) == (json("Backdrop")));
        QVERIFY((awaitTask(items.getMetadataEditor(movie))["ContentType"]) == (json("movies")));
        awaitTask(items.updateContentType(movie, "homevideos"));
        QCOMPARE(live.sent().last(), "POST /Items/" + movie + "/ContentType?ContentType=homevideos");
        awaitTask(items.updateItem(movie, json{{"Id", movie.toStdString()}, {"Name", "Edited"}, {"Genres", json::array({"Drama"})}}));
        QVERIFY((live.admin.editedItems()[movie.toStdString()]["Genres"]) == (json::array({"Drama"})));
        const auto found = awaitTask(items.searchRemote("movie", json{{"SearchInfo", {{"Name", "Atlas"}}}}));
        QCOMPARE(found.size(), 1);
        // The item type "movie" is passed in lower case, while the route needs it as "Movie".
        QCOMPARE(live.sent().last(), QStringLiteral("POST /Items/RemoteSearch/Movie"));
        awaitTask(items.applyRemoteSearchResult(movie, found[0], true));
        QCOMPARE(live.sent().last(), "POST /Items/RemoteSearch/Apply/" + movie + "?replaceAllImages=true");
        awaitTask(items.downloadRemoteImage(movie, ImageType::primary, "http://127.0.0.1/p.jpg"));
        // Slashes inside the query value are escaped but the colon is not. The text must match
        // this form exactly, because targets are compared undecoded.
        QCOMPARE(live.sent().last(), "POST /Items/" + movie + "/RemoteImages/Download?Type=Primary&ImageUrl=http:%2F%2F127.0.0.1%2Fp.jpg");
        QVERIFY(live.last().body.isEmpty());
        awaitTask(items.deleteItemImage(movie, ImageType::boxRear));
        QCOMPARE(live.sent().last(), "DELETE /Items/" + movie + "/Images/BoxRear");
        // Index 0 is a real position and must be sent; treating it as "no index" would drop the
        // ImageIndex key and change which image is addressed.
        awaitTask(items.deleteItemImage(movie, ImageType::backdrop, 0));
        QCOMPARE(live.sent().last(), "DELETE /Items/" + movie + "/Images/Backdrop?ImageIndex=0");
        // The length is given because the data is binary: one byte 0x89 and eleven characters make
        // 12. The body goes out as base64 text, yet Content-Type still names the picture's own
        // type.
        awaitTask(items.uploadItemImage(movie, QByteArray("\x89PNG picture", 12), "image/png", ImageType::logo));
        QCOMPARE(live.last().body, QByteArray("\x89PNG picture", 12).toBase64());
        QCOMPARE(live.last().header("Content-Type"), QByteArray("image/png"));
    }

    void userRequests()
    {
        AdminLive live;
        auto &users = live.client.adminUsersApi();
        QCOMPARE(awaitTask(users.getUsers()).size(), 2);
        const ServerUser created = awaitTask(users.createUser("kid", std::nullopt));
        // A missing password leaves its key out of the body, in place of sending null or an empty
        // string.
        QCOMPARE(live.last().body, QByteArray("{\"Name\":\"kid\"}"));
        QCOMPARE(created.name, std::optional<QString>("kid"));
        QVERIFY(!created.hasPassword);
        awaitTask(users.updateUserPassword(created.id, QStringLiteral("s3cret")));
        QCOMPARE(live.sent().last(), "POST /Users/Password?userId=" + created.id);
        QCOMPARE(live.last().body, QByteArray("{\"NewPw\":\"s3cret\",\"ResetPassword\":false}"));
        QVERIFY(awaitTask(users.getUserById(created.id)).hasPassword);
        awaitTask(users.updateUser(created.id, json{{"Name", "kiddo"}}));
        QCOMPARE(live.sent().last(), "POST /Users?userId=" + created.id);
        // An update without a configuration still sends an empty Configuration object. "Name"
        // comes first although nlohmann::json would sort it second, so the byte comparison also
        // fixes the order of the keys.
        QCOMPARE(live.last().body, QByteArray("{\"Name\":\"kiddo\",\"Configuration\":{}}"));
        // A policy without its provider ids is refused by the server.
        try {
            awaitTask(users.updateUserPolicy(created.id, json{{"IsAdministrator", false}}));
            QFAIL("expected 400");
        } catch (const HttpClientException &e) {
            QCOMPARE(e.statusCode(), std::optional<int>(400));
        }
        awaitTask(users.deleteUser(created.id));
        QCOMPARE(live.sent().last(), "DELETE /Users/" + created.id);
        // Back to the count from the start of the test, which shows that the refused policy update
        // and the delete left no extra user behind.
        QCOMPARE(awaitTask(users.getUsers()).size(), 2);
    }

    // The user and password saves try the described route, and the older one
    // only when the first answer says the route is absent. A refusal of the
    // request itself is never sent twice, and its words reach the caller even
    // when the older route is missing as well.
    void userSavesFallBackOnlyWhereTheRouteIsAbsent_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<int>("olderStatus"); // 0: the older route answers as usual
        QTest::addColumn<int>("sends");
        QTest::addColumn<int>("failure");     // 0: the save succeeds
        QTest::addColumn<QString>("sentence");

        const QString taken = QStringLiteral("A user with the name 'kid2' already exists.");
        const QString weak = QStringLiteral("The password is too short.");
        QTest::newRow("name: refused, older route absent") << false << 400 << 405 << 1 << 400 << taken;
        QTest::newRow("name: refused, older route present") << false << 400 << 0 << 1 << 400 << taken;
        QTest::newRow("name: route absent (404)") << false << 404 << 0 << 2 << 0 << QString();
        QTest::newRow("name: route absent (405)") << false << 405 << 0 << 2 << 0 << QString();
        // When neither route exists, the first answer is the one raised: 404 with its own text,
        // not the 405 of the older route.
        QTest::newRow("name: both routes absent") << false << 404 << 405 << 2 << 404 << taken;
        // Here the older route does exist and refuses the request, so its status and its words
        // must reach the caller in place of the first answer.
        QTest::newRow("name: older route refuses") << false << 405 << 400 << 2 << 400 << QStringLiteral("older");
        QTest::newRow("password: refused, older route absent") << true << 400 << 405 << 1 << 400 << weak;
        QTest::newRow("password: route absent (404)") << true << 404 << 0 << 2 << 0 << QString();
        QTest::newRow("password: both routes absent") << true << 405 << 404 << 2 << 405 << weak;
        // A 500 does not mean that the route is absent, so it is treated like a refusal: one
        // request, and the error is passed on.
        QTest::newRow("password: server error") << true << 500 << 0 << 1 << 500 << weak;
    }

    void userSavesFallBackOnlyWhereTheRouteIsAbsent()
    {
        QFETCH(bool, password);
        QFETCH(int, firstStatus);
        QFETCH(int, olderStatus);
        QFETCH(int, sends);
        QFETCH(int, failure);
        QFETCH(QString, sentence);

        AdminLive live;
        auto &users = live.client.adminUsersApi();
        // The user is created before any fault is added, so the faults can only meet the save
        // under test. The name "kid" is also what the later checks expect after a failed save.
        const ServerUser created = awaitTask(users.createUser("kid", QStringLiteral("old")));
        // The end anchor keeps the fault for /Users away from /Users/{id}, which is the older
        // route and has its own fault below.
        const QString current = password ? QStringLiteral("^/Users/Password$") : QStringLiteral("^/Users$");
        const QString older = "^/Users/" + created.id + (password ? QStringLiteral("/Password$") : QStringLiteral("$"));
        // In the row where the older route's words are expected, the first route answers with a
        // different text. If both said "older", the test could not tell which of the two answers
        // was raised.
        const QString firstWords = sentence == QStringLiteral("older") ? QStringLiteral("Not here") : sentence;
        live.server.http().addFault("POST", current, FakeResponse::text(firstWords.toUtf8(), firstStatus), 1);
        if (olderStatus)
            live.server.http().addFault("POST", older, FakeResponse::text("older", olderStatus), 1);
        live.server.http().clearRequests();

        // Keeps a copy of the exception beyond the catch block, so that the same checks on
        // requests and stored state run for rows that succeed and rows that fail.
        std::optional<HttpClientException> refused;
        try {
            if (password)
                awaitTask(users.updateUserPassword(created.id, QStringLiteral("s3cret")));
            else
                awaitTask(users.updateUser(created.id, json{{"Name", "kid2"}}));
        } catch (const HttpClientException &e) {
            refused = e;
        }

        // Both routes name the same user, the described one in the userId query key and the older
        // one in its path. With sends equal to 1 the list ends here, and a second request would
        // make the comparison fail.
        QStringList expected{"POST " + QString(password ? "/Users/Password" : "/Users") + "?userId=" + created.id};
        if (sends == 2)
            expected << "POST /Users/" + created.id + (password ? QStringLiteral("/Password") : QString());
        QCOMPARE(live.sent(), expected);
        // last() is the older route's request when there were two sends and the described one
        // otherwise, so this shows that the fallback carries the same body as the first attempt.
        QCOMPARE(live.last().body, password ? QByteArray("{\"NewPw\":\"s3cret\",\"ResetPassword\":false}")
                                            : QByteArray("{\"Name\":\"kid2\",\"Configuration\":{}}"));
        // This read adds a request of its own, so it has to come after the checks on sent() and
        // last().
        const ServerUser stored = awaitTask(users.getUserById(created.id));
        if (!failure) {
            QVERIFY(!refused);
            // A password save must leave the name alone, while a name save must have reached the
            // store through the older route.
            QCOMPARE(stored.name, password ? std::optional<QString>("kid") : std::optional<QString>("kid2"));
            return;
        }
        QVERIFY(refused);
        QCOMPARE(refused->statusCode(), std::optional<int>(failure));
        // The server's own sentence is compared in full, since that text is what a caller can show
        // to the user.
        QCOMPARE(refused->responseBody().value_or(QByteArray()), sentence.toUtf8());
        // A failed save must change nothing, so the name is still the one given at creation.
        QCOMPARE(stored.name, std::optional<QString>("kid"));
    }

    void systemRequests()
    {
        AdminLive live;
        auto &system = live.client.adminSystemApi();
        const auto page = awaitTask(system.getActivityLog(30));
        QCOMPARE(live.sent().last(), QStringLiteral("GET /System/ActivityLog/Entries?limit=30"));
        QCOMPARE(page.items.size(), 5);
        QCOMPARE(page.items[0].severity, QStringLiteral("Warning"));
        QCOMPARE(page.items[1].severity, QStringLiteral("Information"));
        QCOMPARE(page.items[0].shortOverview, std::optional<QString>("From 127.0.0.1"));
        // The arguments are limit, start and the user filter, but startIndex is written before
        // limit. A false filter is sent, while a filter that is not given, as in the call above,
        // is left out.
        awaitTask(system.getActivityLog(2, 3, false));
        QCOMPARE(live.sent().last(), QStringLiteral("GET /System/ActivityLog/Entries?startIndex=3&limit=2&hasUserId=false"));

        const StorageInfo storage = awaitTask(system.getStorageInfo());
        QCOMPARE(storage.programDataPath, QStringLiteral("/config"));
        // A quarter is exactly representable as a double, so the expected value has no rounding of
        // its own.
        QCOMPARE(storage.programDataFolder->usageFraction(), 0.25);
        QCOMPARE(storage.transcodingTempPath, QStringLiteral("/cache/transcodes"));
        QVERIFY(storage.webFolder);

        const auto logs = awaitTask(system.getLogFiles());
        QCOMPARE(logs.size(), 2); // the one being written and the day before
        QVERIFY(awaitTask(system.getLogFileContent(logs[0].name)).contains(QStringLiteral("Startup complete")));
        QCOMPARE(live.sent().last(), "GET /System/Logs/Log?name=" + logs[0].name);

        QCOMPARE(awaitTask(system.getCountries()).size(), 2);
        QVERIFY((awaitTask(system.getParentalRatings())[1]["Value"]) == (json(13)));
        QCOMPARE(awaitTask(system.getAuthProviders()).size(), 1);
        QCOMPARE(awaitTask(system.getPasswordResetProviders()).size(), 1);
        QCOMPARE(awaitTask(system.getCultures()).size(), 1);
        QCOMPARE(awaitTask(system.getLocalizationOptions()).size(), 1);
        QVERIFY(awaitTask(system.getItemCounts())["MovieCount"].get<int>() > 0);

        // The picture is binary, two bytes and seven letters, so its length of 9 is given. The
        // checks compare what the server ends up storing, bytes and type, and not the form used on
        // the wire.
        awaitTask(system.uploadSplashscreen(QByteArray("\xff\xd8picture", 9), "image/jpeg"));
        QCOMPARE(live.admin.splashscreen(), QByteArray("\xff\xd8picture", 9));
        QCOMPARE(live.admin.splashscreenType(), QByteArray("image/jpeg"));
        awaitTask(system.deleteSplashscreen());
        QVERIFY(live.admin.splashscreen().isEmpty());
        awaitTask(system.restartServer());
        QVERIFY(live.admin.restartRequested());
        QVERIFY(live.last().body.isEmpty());
    }

    void environmentRequests()
    {
        AdminLive live;
        auto &env = live.client.adminEnvironmentApi();
        QCOMPARE(awaitTask(env.getDrives()).size(), 1);
        const auto dirs = awaitTask(env.getDirectoryContents("/media"));
        // Shows the defaults of the call: folders are listed and files are not. The slash of the
        // path is escaped because it stands in the query.
        QCOMPARE(live.sent().last(), QStringLiteral("GET /Environment/DirectoryContents?path=%2Fmedia&includeFiles=false&includeDirectories=true"));
        QCOMPARE(dirs.size(), 3);
        QCOMPARE(awaitTask(env.getParentPath("/media/movies")), std::optional<QString>("/media"));
        // A folder without a parent gives an empty optional and not an empty string, so callers
        // can test it directly to stop climbing.
        QVERIFY(!awaitTask(env.getParentPath("/media")));
        awaitTask(env.validatePath("/media/movies"));
        // "ValidateWritable" stands before "Path", which a sorted nlohmann::json object would
        // reverse, so the byte comparison also pins the order of the keys.
        QCOMPARE(live.last().body, QByteArray("{\"ValidateWritable\":false,\"Path\":\"/media/movies\"}"));
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(env.validatePath("/nowhere")));
    }

    void taskPluginAndDeviceRequests()
    {
        AdminLive live;
        auto &tasks = live.client.adminTasksApi();
        const auto list = awaitTask(tasks.getTasks());
        QCOMPARE(live.sent().last(), QStringLiteral("GET /ScheduledTasks"));
        const QString id = QString::fromStdString(list[1]["Id"].get<std::string>());
        awaitTask(tasks.startTask(id));
        QVERIFY((awaitTask(tasks.getTask(id))["State"]) == (json("Running")));
        awaitTask(tasks.stopTask(id));
        QCOMPARE(live.sent()[live.sent().size() - 1], "DELETE /ScheduledTasks/Running/" + id);
        // The triggers are passed as a list and sent as a bare array. The tick count does not fit
        // in 32 bits, hence the LL suffix, and it must come out as a plain integer.
        awaitTask(tasks.updateTaskTriggers(id, {json{{"Type", "DailyTrigger"}, {"TimeOfDayTicks", 36000000000LL}}}));
        // The keys appear in sorted order, not in the order written above, because nlohmann::json
        // keeps its objects sorted.
        QCOMPARE(live.last().body, QByteArray("[{\"TimeOfDayTicks\":36000000000,\"Type\":\"DailyTrigger\"}]"));

        auto &plugins = live.client.adminPluginsApi();
        auto repos = awaitTask(plugins.getRepositories());
        // The save sends the complete list, so the current repositories are read first and the new
        // one is appended. Sending only the new entry would drop the others.
        repos.append(RepositoryInfo{"Extra", "https://example.invalid/extra.json", false});
        awaitTask(plugins.setRepositories(repos));
        QVERIFY(live.admin.repositories().back() == json({{"Name", "Extra"}, {"Url", "https://example.invalid/extra.json"}, {"Enabled", false}}));
        // The first eight bytes are enough to see that Name leads each entry; a sorted object
        // would begin with Enabled.
        QCOMPARE(live.last().body.left(8), QByteArray("[{\"Name\""));
        const auto packages = awaitTask(plugins.getAvailablePackages());
        QCOMPARE(packages[0].versions[0].version, QStringLiteral("20.0.0.0"));
        awaitTask(plugins.installPackage(packages[0].name, packages[0].guid, packages[0].versions[0].version));
        // The package name is a path segment, so its space becomes %20, while the guid and version
        // go in the query.
        QCOMPARE(live.sent().last(), "POST /Packages/Installed/Open%20Subtitles?assemblyGuid=" + packages[0].guid + "&version=20.0.0.0");
        awaitTask(plugins.installPackage(packages[0].name, packages[0].guid, "20.0.0.0", packages[0].versions[0].repositoryUrl));
        // The repositoryUrl key appears only when an address is passed; the call before this one
        // sent just the first two keys.
        QCOMPARE(live.last().queryKeys(), (QStringList{"assemblyGuid", "version", "repositoryUrl"}));

        auto &devices = live.client.adminDevicesApi();
        const auto all = awaitTask(devices.getDevices());
        QCOMPARE(all.size(), 2);
        QVERIFY(all[0].dateLastActivity);
        awaitTask(devices.updateDeviceOptions("dev-2", DeviceOptionsDto{}));
        QCOMPARE(live.sent().last(), QStringLiteral("POST /Devices/Options?id=dev-2"));
        // Options without a name are sent as an explicit null and not as an empty object. The null
        // is what clears the stored name, as the next check shows.
        QCOMPARE(live.last().body, QByteArray("{\"CustomName\":null}"));
        QVERIFY(live.admin.devices()[1]["CustomName"].is_null());
        awaitTask(devices.deleteDevice("dev-2"));
        QCOMPARE(live.sent().last(), QStringLiteral("DELETE /Devices?id=dev-2"));
    }

    void liveTvSetupRequests()
    {
        AdminLive live;
        auto &tv = live.client.adminLiveTvApi();
        QCOMPARE(awaitTask(tv.getTunerHostTypes()).size(), 2);
        QCOMPARE(awaitTask(tv.discoverTuners()).size(), 1);
        QCOMPARE(live.sent().last(), QStringLiteral("GET /LiveTv/Tuners/Discover"));
        const json added = awaitTask(tv.addTunerHost(json{{"Type", "m3u"}, {"Url", "http://127.0.0.1/list.m3u"}}));
        QVERIFY(!added["Id"].get<std::string>().empty());
        // Removes the tuner by the Id the server gave it, since the request that added it had
        // none. The count below is then one again, the host the fake started with.
        awaitTask(tv.removeTunerHost(QString::fromStdString(added["Id"].get<std::string>())));
        QCOMPARE(live.admin.namedConfiguration("livetv")["TunerHosts"].size(), std::size_t(1));
        QCOMPARE(awaitTask(tv.getSchedulesDirectCountries()).size(), 2);
        // An empty provider id is left out of the query. The second lookup passes one, and id then
        // comes first among the three keys.
        awaitTask(tv.getListingProviderLineups("USA", "12345", QString()));
        QCOMPARE(live.sent().last(), QStringLiteral("GET /LiveTv/ListingProviders/Lineups?location=12345&country=USA"));
        QCOMPARE(awaitTask(tv.getListingProviderLineups("USA", "12345", "provider-1")).size(), 1);
        QCOMPARE(live.last().queryKeys(), (QStringList{"id", "location", "country"}));
        json config = awaitTask(tv.getLiveTvConfiguration());
        config["RecordingPath"] = "/dvr";
        awaitTask(tv.updateLiveTvConfiguration(config));
        // Saving uses the lower-case spelling, the same one that is tried first when reading.
        QCOMPARE(live.sent().last(), QStringLiteral("POST /System/Configuration/livetv"));
        QVERIFY((live.admin.namedConfiguration("livetv")["RecordingPath"]) == (json("/dvr")));
        // Editing only the recording path must not cost the listing provider its password, which
        // travels back inside the same document.
        QVERIFY((live.admin.namedConfiguration("livetv")["ListingProviders"][0]["Password"]) == (config["ListingProviders"][0]["Password"]));
    }

    // ---- API keys stay out of the log ----

    void apiKeysNeverLogged()
    {
        AdminLive live;
        QStringList lines;
        // Collects the message and the error text of every log line, since a key could slip into
        // either of them.
        ServerLog::setSink([&lines](const QString &, ServerLogLevel, const QString &message, const QString &error) {
            lines << message + QLatin1Char(' ') + error;
        });
        auto &keys = live.client.adminApiKeysApi();
        awaitTask(keys.createApiKey("Kodi Box"));
        QCOMPARE(live.sent().last(), QStringLiteral("POST /Auth/Keys?app=Kodi%20Box"));
        const json list = awaitTask(keys.getApiKeys());
        // Three keys once "Kodi Box" is added; revoking one leaves the two that the last check of
        // this test expects.
        QCOMPARE(list["Items"].size(), std::size_t(3));
        QStringList tokens;
        for (const auto &k : list["Items"])
            tokens << QString::fromStdString(k["AccessToken"].get<std::string>());
        // A real key is revoked first. The key stands in the request path here, so a log line that
        // quotes the path would expose it.
        awaitTask(keys.revokeApiKey(tokens.last()));
        QCOMPARE(live.sent().last(), "DELETE /Auth/Keys/" + tokens.last());
        // A key with characters that need encoding, revoked against a failing server.
        live.server.http().addFault("DELETE", QStringLiteral("^/Auth/Keys/"), FakeResponse::text("Boom", 500), 1);
        const QString odd = QStringLiteral("ab/c+d=");
        // The failing answer matters because an error is logged with its own text, which is a
        // second place where the path could appear.
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(keys.revokeApiKey(odd)));
        // The key is still sent in full and encoded: "/" becomes %2F, "+" becomes %2B and "="
        // becomes %3D. Masking applies to the log and must not touch the request.
        QCOMPARE(QString::fromLatin1(live.last().target), QStringLiteral("/Auth/Keys/ab%2Fc%2Bd%3D"));
        // Ends the capture before the checks, so lines holds the requests above and not the final
        // getApiKeys() call.
        ServerLog::clearSink();

        // Without this check the loop below would pass even if nothing had been logged at all.
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            for (const QString &token : tokens)
                QVERIFY2(!line.contains(token), qPrintable(line));
            // The odd key is looked for both as written and in encoded form, because a logged path
            // would carry the escapes and not the raw characters.
            QVERIFY2(!line.contains(QLatin1String("ab%2Fc")) && !line.contains(odd), qPrintable(line));
        }
        // The two revocations must each have left a line with the masked path. This shows that the
        // keys were replaced by *** and that the requests were not simply left out of the log.
        QVERIFY(lines.filter(QStringLiteral("/Auth/Keys/***")).size() >= 2);
        QCOMPARE(awaitTask(keys.getApiKeys())["Items"].size(), std::size_t(2));
    }
};

TARVO_TEST_GUILESS_MAIN(TestAdminBindings)
#include "test_admin_bindings.moc"
