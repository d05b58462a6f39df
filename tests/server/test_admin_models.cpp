// Administration records and answer readers, the candidate-endpoint and
// plugin-version fallbacks attempt by attempt, and what the Emby client offers
// in place of administration and SyncPlay.
#include "fakes/fake_http_adapter.h"
#include "client_fixture.h"

#include "server_core/api/admin_api_keys_api.h"
#include "server_core/api/admin_backup_api.h"
#include "server_core/api/admin_devices_api.h"
#include "server_core/api/admin_items_api.h"
#include "server_core/api/admin_live_tv_api.h"
#include "server_core/api/admin_plugins_api.h"
#include "server_core/api/admin_system_api.h"
#include "server_core/api/admin_users_api.h"
#include "server_core/api/games_api.h"
#include "server_core/api/syncplay_api.h"
#include "server_core/errors.h"
#include "server_core/models/admin.h"
#include "server_core/models/server_user.h"

#include "fakes/await_task.h"

#include "json_text.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using tarvo::test::awaitTask;
using nlohmann::json;

namespace {
using tarvo::test::j;


using Op = std::function<QCoro::Task<void>(MediaServerClient &)>;

// Drops a task's result so that calls with different answer types fit the one Op signature. The
// task is taken by value and so lives in the coroutine frame until it finishes; an exception from
// it passes through co_await to the caller, which the failure rows rely on.
template <typename T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Gives a request as one comparable line: method, a space, the path, then the query only if there
// is one. Both parts stay percent-encoded, so the path argument "/b c.zip" shows up as
// "?path=%2Fb%20c.zip" and wrong escaping fails the comparison.
QString target(const RequestOptions &r)
{
    const QUrl url = r.uri();
    return QString::fromLatin1(r.method) + QLatin1Char(' ') + url.path(QUrl::FullyEncoded)
        + (url.hasQuery() ? QLatin1Char('?') + url.query(QUrl::FullyEncoded) : QString());
}

// A braced list cannot stand as an operand of <<, and a data row must stream exactly the type its
// column was declared with, here QList<int>.
QList<int> statuses(std::initializer_list<int> list) { return QList<int>(list); }

} // namespace

// Qt Test runs the private slots one by one, and a slot named like another plus "_data" fills the
// table that the other is run over, once per row. The slots that send requests make their own
// fixture, so no handler or recorded request carries over between them.
class TestAdminModels : public QObject {
    Q_OBJECT

private slots:
    // ---- what each kind offers ----

    void embyHasNoAdministrationOrSyncPlay()
    {
        auto emby = ClientFixture::make(ServerType::emby);
        // The getters return references to unrelated types; wrapping them in lambdas that drop the
        // result lets one loop check all eleven.
        const QList<std::function<void(MediaServerClient &)>> getters = {
            [](MediaServerClient &c) { c.adminSystemApi(); },      [](MediaServerClient &c) { c.adminUsersApi(); },
            [](MediaServerClient &c) { c.adminLibraryApi(); },     [](MediaServerClient &c) { c.adminItemsApi(); },
            [](MediaServerClient &c) { c.adminEnvironmentApi(); }, [](MediaServerClient &c) { c.adminTasksApi(); },
            [](MediaServerClient &c) { c.adminPluginsApi(); },     [](MediaServerClient &c) { c.adminDevicesApi(); },
            [](MediaServerClient &c) { c.adminApiKeysApi(); },     [](MediaServerClient &c) { c.adminBackupApi(); },
            [](MediaServerClient &c) { c.adminLiveTvApi(); },
        };
        for (const auto &getter : getters) {
            // A try block instead of QVERIFY_THROWS_EXCEPTION because the message is compared too.
            // If a getter returns normally, QFAIL records the failure and leaves the whole test
            // function.
            try {
                getter(*emby.client);
                QFAIL("expected an unsupported-operation error");
            } catch (const UnsupportedOperationError &e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Admin not supported on Emby yet"));
            }
        }
        // The refusal must come from the getter itself, before anything reaches the network.
        QCOMPARE(emby.count(), 0);
        // SyncPlay is reported differently from administration: the accessor returns a null
        // pointer instead of throwing, so callers test it before use.
        QVERIFY(!emby.client->syncPlayApi());
        // Comparing addresses shows that repeated calls hand out the same object, so a reference
        // kept by a caller is not one of several copies.
        QCOMPARE(&emby.client->gamesApi(), &emby.client->gamesApi());

        auto jellyfin = ClientFixture::make(ServerType::jellyfin);
        QVERIFY(jellyfin.client->syncPlayApi());
        QCOMPARE(jellyfin.client->syncPlayApi(), jellyfin.client->syncPlayApi());
        QCOMPARE(&jellyfin.client->adminUsersApi(), &jellyfin.client->adminUsersApi());
        QCOMPARE(&jellyfin.client->adminLiveTvApi(), &jellyfin.client->adminLiveTvApi());
        QCOMPARE(&jellyfin.client->gamesApi(), &jellyfin.client->gamesApi());
        // Obtaining an API object sends nothing; requests start only with a call on it.
        QCOMPARE(jellyfin.count(), 0);
    }

    // ---- fallbacks, attempt by attempt ----

    void fallbacks_data()
    {
        // One row is one call: what to run, how the fake server answers attempt by attempt, which
        // requests must go out in which order, and how the call must end. The sent list is exact,
        // so an attempt too many fails just like one too few.
        QTest::addColumn<Op>("op");
        QTest::addColumn<QList<int>>("answers"); // status per attempt; 0: connection refused
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("failure"); // status raised, -1 no answer, 0 success

        const Op create = [](MediaServerClient &c) { return discard(c.adminBackupApi().createBackup(json::object())); };
        // Candidate routes in the order they are tried. The rows take a prefix with mid(0, n),
        // where n is the number of attempts expected before the call ends.
        const QStringList createPaths = {"POST /Backup/Create", "POST /System/Backups", "POST /System/Backups/Create",
                                         "POST /Backups", "POST /Environment/Backups/Create"};
        // 404 and 405 both mean that this server lacks the route, so the next one is tried; the
        // 200 on the fourth attempt ends the search and the fifth route is never asked.
        QTest::newRow("backup: only the fourth route exists") << create << statuses({404, 405, 404, 200}) << createPaths.mid(0, 4) << 0;
        // A 500 comes from a route that exists. Trying further routes after it could start a
        // second backup, so the error is raised after one request.
        QTest::newRow("backup: 500 ends at once") << create << statuses({500}) << createPaths.mid(0, 1) << 500;
        // 501 counts as a missing route like 404, but 401 does not. The third attempt's 401 is
        // what the caller sees, not the earlier 404 or 501.
        QTest::newRow("backup: 401 after 404s ends there") << create << statuses({404, 501, 401}) << createPaths.mid(0, 3) << 401;
        // Status 0 makes the fake adapter fail the connection. The exception then carries no
        // status code, which the test records as -1.
        QTest::newRow("backup: no answer ends at once") << create << statuses({0}) << createPaths.mid(0, 1) << -1;
        QTest::newRow("backup: all missing raises the last")
            << create << statuses({404, 404, 404, 404, 501}) << createPaths << 501;

        // Already a task without a result, so it needs no discard. A restore has four candidate
        // routes against five for creating a backup.
        const Op restore = [](MediaServerClient &c) { return c.adminBackupApi().restoreBackup("b.zip"); };
        QTest::newRow("restore: all 404") << restore << statuses({404, 404, 404, 404})
                                          << QStringList{"POST /Backup/Restore", "POST /System/Backups/Restore",
                                                         "POST /Backups/Restore", "POST /Environment/Backups/Restore"}
                                          << 404;
        // The query belongs to the call, not to one route: the second attempt must carry the same
        // encoded path argument as the first.
        const Op manifest = [](MediaServerClient &c) { return discard(c.adminBackupApi().getBackupManifest("/b c.zip")); };
        QTest::newRow("manifest: second route") << manifest << statuses({404, 200})
                                                << QStringList{"GET /Backup/Manifest?path=%2Fb%20c.zip",
                                                               "GET /System/Backups/Manifest?path=%2Fb%20c.zip"}
                                                << 0;

        // The two candidates differ only in the case of the configuration key.
        const Op liveTv = [](MediaServerClient &c) { return discard(c.adminLiveTvApi().getLiveTvConfiguration()); };
        QTest::newRow("live tv: both 404 raises the second")
            << liveTv << statuses({404, 404})
            << QStringList{"GET /System/Configuration/livetv", "GET /System/Configuration/LiveTv"} << 404;
        const Op reset = [](MediaServerClient &c) { return c.adminLiveTvApi().resetTuner("t1"); };
        QTest::newRow("tuner reset: third route")
            << reset << statuses({404, 404, 200})
            << QStringList{"POST /LiveTv/Tuners/t1/Reset", "POST /LiveTv/TunerHosts/t1/Reset", "POST /LiveTv/Tuners/t1/ResetTuner"} << 0;
        // With a single candidate there is nowhere to fall back to, so a 404 here reaches the
        // caller as an ordinary error.
        const Op removeTuner = [](MediaServerClient &c) { return c.adminLiveTvApi().removeTunerHost("t1"); };
        QTest::newRow("one candidate passes its 404 on") << removeTuner << statuses({404})
                                                         << QStringList{"DELETE /LiveTv/TunerHosts?id=t1"} << 404;

        // Here the fallback changes the method and keeps the path: a 405 to POST leads to PUT on
        // the same item.
        const Op update = [](MediaServerClient &c) { return c.adminItemsApi().updateItem("i1", json{{"Name", "x"}}); };
        QTest::newRow("item update: POST refused, PUT") << update << statuses({405, 204})
                                                        << QStringList{"POST /Items/i1", "PUT /Items/i1"} << 0;
        // The type is first sent in the server's spelling, "musicalbum" becoming "MusicAlbum", and
        // after a 404 once more as the caller wrote it.
        const Op search = [](MediaServerClient &c) { return discard(c.adminItemsApi().searchRemote("musicalbum", json::object())); };
        QTest::newRow("remote search: server form first")
            << search << statuses({404, 200})
            << QStringList{"POST /Items/RemoteSearch/MusicAlbum", "POST /Items/RemoteSearch/musicalbum"} << 0;
        // "Movie" is already in the server's spelling, so both candidates are equal. They are not
        // merged: the same request goes out twice before the 404 is raised.
        const Op searchMovie = [](MediaServerClient &c) { return discard(c.adminItemsApi().searchRemote("Movie", json::object())); };
        QTest::newRow("remote search: same path twice")
            << searchMovie << statuses({404, 404})
            << QStringList{"POST /Items/RemoteSearch/Movie", "POST /Items/RemoteSearch/Movie"} << 404;

        const Op enable = [](MediaServerClient &c) { return c.adminPluginsApi().enablePlugin("p 1", "1.2.3.4-beta"); };
        QTest::newRow("plugin: numeric version second")
            << enable << statuses({404, 204})
            << QStringList{"POST /Plugins/p%201/1.2.3.4-beta/Enable", "POST /Plugins/p%201/1.2.3.4/Enable"} << 0;
        // Plugin calls vary the version rather than the route, so 405, which moves the route
        // fallbacks on, ends this one at once.
        QTest::newRow("plugin: 405 is not a version miss") << enable << statuses({405})
                                                           << QStringList{"POST /Plugins/p%201/1.2.3.4-beta/Enable"} << 405;
        // "10.9.11" is its own numeric part. Unlike the remote search, equal candidates collapse
        // into one, so a single 404 ends the call.
        const Op uninstall = [](MediaServerClient &c) { return c.adminPluginsApi().uninstallPlugin("p1", "10.9.11"); };
        QTest::newRow("plugin: single version 404") << uninstall << statuses({404}) << QStringList{"DELETE /Plugins/p1/10.9.11"} << 404;

        // The newer form puts the user id in the query, the older one in the path. Only the 404
        // row below goes on to the older form; 400 and 500 are answers about the update itself and
        // are raised unchanged.
        const Op updateUser = [](MediaServerClient &c) { return c.adminUsersApi().updateUser("u1", json{{"Name", "n"}}); };
        QTest::newRow("user update: older route after 404")
            << updateUser << statuses({404, 204}) << QStringList{"POST /Users?userId=u1", "POST /Users/u1"} << 0;
        QTest::newRow("user update: 400 is the server's refusal")
            << updateUser << statuses({400}) << QStringList{"POST /Users?userId=u1"} << 400;
        QTest::newRow("user update: 500 ends") << updateUser << statuses({500}) << QStringList{"POST /Users?userId=u1"} << 500;
    }

    void fallbacks()
    {
        QFETCH(Op, op);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, sent);
        QFETCH(int, failure);
        auto f = ClientFixture::make(ServerType::jellyfin);
        int attempt = 0;
        // The handler captures the counter and the row's answers by reference. That holds because
        // the call is awaited to its end within this function, while both are still alive.
        f.fake->setHandler([&](const RequestOptions &) {
            // A request beyond the listed answers gets 599, a status that no row expects, so a
            // surplus attempt shows both in the targets and in the status.
            const int status = attempt < answers.size() ? answers[attempt] : 599;
            ++attempt;
            if (status == 0)
                return FakeHttpAdapter::failure(HttpClientException::Kind::connectionError, TransportCause::socket);
            return FakeHttpAdapter::json(json::object(), status);
        });
        // Stays 0 when nothing is thrown, which is how the rows spell success. An exception of
        // another type is not caught here and fails the test.
        int raised = 0;
        try {
            awaitTask(op(*f.client));
        } catch (const HttpClientException &e) {
            raised = e.statusCode().value_or(-1);
        }
        QStringList targets;
        for (const auto &r : f.fake->requests())
            targets << target(r);
        QCOMPARE(targets, sent);
        QCOMPARE(raised, failure);
    }

    void fallbackBodiesAndQueriesRepeat()
    {
        auto f = ClientFixture::make(ServerType::jellyfin);
        int attempt = 0;
        // The first attempt is answered with 404 and later ones with 200, which forces exactly one
        // fallback.
        f.fake->setHandler([&](const RequestOptions &) { return FakeHttpAdapter::json(json::object(), attempt++ == 0 ? 404 : 200); });
        awaitTask(discard(f.client->adminLiveTvApi().addListingProvider(j("{'Type':'xmltv','Path':'/g.xml'}"), true, false)));
        QCOMPARE(f.count(), 2);
        for (const auto &r : f.fake->requests()) {
            // Of the two flags passed, true and false, just one leaves a key in the query: a flag
            // that is off is left out, not sent as false.
            QCOMPARE(r.query.keys(), QStringList{"validateLogin"});
            // Compared as parsed trees, so key order and spacing do not matter, but the second
            // attempt must carry the full body again.
            QVERIFY(json::parse(r.body->toStdString()) == j("{'Type':'xmltv','Path':'/g.xml'}"));
        }
        QCOMPARE(f.fake->requests()[1].uri().path(), QStringLiteral("/LiveTv/Listings/Providers"));
        // Without options no query at all.
        f.fake->clearRequests();
        awaitTask(discard(f.client->adminLiveTvApi().addListingProvider(json::object())));
        QVERIFY(f.last().query.isEmpty());
    }

    // The versions a plugin call tries, seen through the paths it requests, for texts at the edges
    // of what counts as a numeric version.
    void versionCandidates_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("plain") << "10.9.11" << QStringList{"/Plugins/p/10.9.11"};
        QTest::newRow("suffix") << "1.2.3.4-beta" << QStringList{"/Plugins/p/1.2.3.4-beta", "/Plugins/p/1.2.3.4"};
        // The numeric part stops after four numbers, so a fifth makes a second candidate just as a
        // suffix does.
        QTest::newRow("five parts") << "1.2.3.4.5" << QStringList{"/Plugins/p/1.2.3.4.5", "/Plugins/p/1.2.3.4"};
        // Nothing numeric leads the text, so there is no second candidate.
        QTest::newRow("word first") << "beta-1.0" << QStringList{"/Plugins/p/beta-1.0"};
        QTest::newRow("blanks around") << " 3.1 " << QStringList{"/Plugins/p/3.1"};
        // Surrounding blanks are trimmed in the row above, but a version of blanks alone is sent
        // as it stands, two encoded spaces. Trimming it would leave an empty path segment.
        QTest::newRow("blanks only") << "  " << QStringList{"/Plugins/p/%20%20"};
    }

    void versionCandidates()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, paths);
        auto f = ClientFixture::make(ServerType::jellyfin);
        // Answering 404 throughout makes the call run through all its candidates before it throws,
        // so the recorded paths are the complete list.
        f.fake->setHandler([](const RequestOptions &) { return FakeHttpAdapter::json(json::object(), 404); });
        QVERIFY_THROWS_EXCEPTION(HttpClientException, awaitTask(f.client->adminPluginsApi().uninstallPlugin("p", version)));
        QStringList sent;
        for (const auto &r : f.fake->requests())
            sent << r.uri().path(QUrl::FullyEncoded);
        QCOMPARE(sent, paths);
    }

    // ---- tolerant and strict answer shapes ----

    void answerShapes()
    {
        auto f = ClientFixture::make(ServerType::jellyfin);
        json answer;
        // The handler reads answer by reference at the time of a request, so assigning it below
        // sets what the next call receives.
        f.fake->setHandler([&](const RequestOptions &) { return FakeHttpAdapter::json(answer); });
        auto &backups = f.client->adminBackupApi();
        // The number among the entries is skipped rather than failing the list: two of three
        // remain.
        answer = j("{'Backups':[{'Path':'a'},3,{'Path':'b'}]}");
        QCOMPARE(awaitTask(backups.getBackups()).size(), 2);
        answer = j("{'Items':null,'items':{'x':1},'Backups':[{'Path':'a'}]}"); // a non-list earlier key ends the search
        QCOMPARE(awaitTask(backups.getBackups()).size(), 0);
        answer = json("text");
        QCOMPARE(awaitTask(backups.getBackups()).size(), 0);
        // A bare list is wrapped as {"Items": [...]}, so callers see an object whichever form the
        // server uses.
        answer = j("[{'Path':'a'}]");
        QVERIFY(awaitTask(backups.getBackupManifest("a")) == j("{'Items':[{'Path':'a'}]}"));
        answer = json(5);
        QVERIFY(awaitTask(backups.createBackup(json::object())) == json::object());

        answer = j("[{'Id':'k'}]");
        QVERIFY(awaitTask(f.client->adminApiKeysApi().getApiKeys()) == j("{'Items':[{'Id':'k'}]}"));
        answer = json("text");
        QVERIFY(awaitTask(f.client->adminApiKeysApi().getApiKeys()) == j("{'Items':[]}"));
        // An answer that is already an object passes through unchanged, its TotalRecordCount
        // included.
        answer = j("{'Items':[],'TotalRecordCount':0}");
        QVERIFY(awaitTask(f.client->adminApiKeysApi().getApiKeys()) == answer);

        answer = j("[1,2]");
        QVERIFY(awaitTask(f.client->adminItemsApi().getMetadataEditor("i")) == json::object());
        // Three repairs in one answer: the list inside "Results" is lifted out, the empty provider
        // name is dropped while 12 becomes "12", and the missing total becomes 0 rather than the
        // count of images, which is 1.
        answer = j("{'Images':{'Results':[{'Url':'u'}]},'Providers':['TheMovieDb','',12]}");
        QVERIFY(awaitTask(f.client->adminItemsApi().getRemoteImages("i", ImageType::primary))
                == j("{'Images':[{'Url':'u'}],'Providers':['TheMovieDb','12'],'TotalRecordCount':0}"));
        answer = json("nope");
        QVERIFY(awaitTask(f.client->adminItemsApi().getRemoteImages("i", ImageType::primary))
                == j("{'Images':[],'Providers':[],'TotalRecordCount':0}"));

        // Countries come grouped by region and are flattened into one list: one from each region
        // makes 2, with the stray 3 and the text under "Note" passed over.
        answer = j("{'North America':[{'shortName':'USA'}],'Europe':[{'shortName':'FIN'},3],'Note':'x'}");
        QCOMPARE(awaitTask(f.client->adminLiveTvApi().getSchedulesDirectCountries()).size(), 2);
        answer = j("{'TunerHosts':[{'Id':'t'}]}");
        QCOMPARE(awaitTask(f.client->adminLiveTvApi().discoverTuners()).size(), 1);

        // Strict readers fail on shape.
        answer = j("{'Name':'x'}");
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(f.client->adminSystemApi().getCountries()));
        // One bad element fails the whole list here, where the backup reader above would skip it.
        answer = j("[{'Name':'x'},3]");
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(f.client->adminSystemApi().getCultures()));
        // The entry lacks only DateCreated; with that key added, a similar record is read without
        // error in activityAndLogs.
        answer = j("[{'Name':'log','Size':1,'DateModified':'2024-05-01T00:00:00Z'}]");
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(f.client->adminSystemApi().getLogFiles()));
        answer = j("{'Items':[{'Id':'d','DateLastActivity':5}]}");
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(f.client->adminDevicesApi().getDevices()));
        answer = j("{'Name':'x'}");
        QVERIFY_THROWS_EXCEPTION(FormatError, awaitTask(f.client->adminSystemApi().getLogFileContent("x")));
    }

    // ---- records ----

    void storageInfo()
    {
        // The same storage in both key spellings must give equal records, so the loop below runs
        // one set of checks over the two.
        const auto pascal = StorageInfo::fromJson(j("{'ProgramDataFolder':{'Path':'/config','FreeSpace':75,'UsedSpace':25},"
                                                    "'CacheFolder':{'Path':'/cache','FreeSpace':0,'UsedSpace':0}}"));
        const auto lower = StorageInfo::fromJson(j("{'programDataFolder':{'path':'/config','freeSpace':75,'usedSpace':25},"
                                                   "'cacheFolder':{'path':'/cache','freeSpace':0,'usedSpace':0}}"));
        for (const auto &s : {pascal, lower}) {
            QVERIFY(s.programDataFolder);
            // Used space over the sum of used and free: 25 / (25 + 75) = 0.25. The cache folder
            // has 0 for both, and must give 0.0 instead of dividing zero by zero.
            QCOMPARE(s.programDataFolder->usageFraction(), 0.25);
            QCOMPARE(s.cacheFolder->usageFraction(), 0.0);
            // No separate path key was sent; the path is taken from the folder object.
            QCOMPARE(s.programDataPath, QStringLiteral("/config"));
            QCOMPARE(s.cachePath, QStringLiteral("/cache"));
            QVERIFY(!s.webFolder);
            QCOMPARE(s.logPath, QString());
        }
        // A plain text under the folder key is a path, not a folder.
        const auto text = StorageInfo::fromJson(j("{'ProgramDataFolder':'/srv/jf','LogPath':'  ','logPath':{'path':'/log'}}"));
        QVERIFY(!text.programDataFolder);
        QCOMPARE(text.programDataPath, QStringLiteral("/srv/jf"));
        // The blank "LogPath" counts as absent, so the search goes on to "logPath" and takes the
        // path from its object.
        QCOMPARE(text.logPath, QStringLiteral("/log"));
        // A PascalCase key's object takes "Path" only.
        QCOMPARE(StorageInfo::fromJson(j("{'CachePath':{'path':'/x'}}")).cachePath, QString());
        // A number is accepted where text is expected and becomes its digits; in the next check a
        // fractional size loses its fraction, 1.9 giving 1.
        QCOMPARE(FolderStorageInfo::fromJson(j("{'Path':7,'FreeSpace':1.9}")).path, QStringLiteral("7"));
        QCOMPARE(FolderStorageInfo::fromJson(j("{'FreeSpace':1.9}")).freeSpace, qint64(1));
    }

    void activityAndLogs()
    {
        const auto page = ActivityLogResult::fromJson(
            j("{'Items':[{'Id':17,'Name':'n','Date':'2024-05-01T12:00:00.1234567Z','UserId':'u'}],'TotalRecordCount':9}"));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.items[0].id, QStringLiteral("17"));
        QCOMPARE(page.items[0].severity, QStringLiteral("Information"));
        // The server sends seven fractional digits; QTime holds milliseconds, so .1234567 is cut
        // to 123.
        QCOMPARE(page.items[0].date, QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 123), Qt::UTC));
        // The total is the server's figure for the whole log, not the number of entries on this
        // page, which is 1.
        QCOMPARE(page.totalRecordCount, qint64(9));
        // The first entry has no Date, and that fails the page even though the second entry is
        // complete.
        QVERIFY_THROWS_EXCEPTION(FormatError, ActivityLogResult::fromJson(j("{'Items':[{'Id':1},{'Id':2,'Date':'2024-05-01T12:00:00Z'}]}")));
        // Leniency is per field: a numeric Id becomes text, as checked above, while a numeric
        // UserId is refused.
        QVERIFY_THROWS_EXCEPTION(FormatError, ActivityLogEntry::fromJson(j("{'Date':'2024-05-01T12:00:00Z','UserId':5}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, LogFileInfo::fromJson(j("{'Name':'a','DateModified':'2024-05-01T12:00:00Z','DateCreated':'soon'}")));
        QCOMPARE(LogFileInfo::fromJson(j("{'Name':'a','Size':5,'DateModified':'2024-05-01T12:00:00Z','DateCreated':'2024-05-01T00:00:00Z'}")).size,
                 qint64(5));
    }

    void librariesPluginsDevices()
    {
        // An empty ItemId counts as absent and gives way to Id. A numeric one, as in the next
        // check, is neither converted nor refused but leaves the id empty.
        QCOMPARE(VirtualFolderInfo::fromJson(j("{'ItemId':'','Id':'lib'}")).itemId, QStringLiteral("lib"));
        QCOMPARE(VirtualFolderInfo::fromJson(j("{'ItemId':5,'Locations':['/a',3]}")).itemId, QString());
        QCOMPARE(VirtualFolderInfo::fromJson(j("{'Locations':['/a',3]}")).locations, QStringList{"/a"});
        QVERIFY_THROWS_EXCEPTION(FormatError, VirtualFolderInfo::fromJson(j("{'LibraryOptions':[]}")));

        // The server's spelling with a "c" must be recognised as well.
        QVERIFY(parsePluginStatus(QStringLiteral("Superceded")) == PluginStatus::superseded);
        QVERIFY(parsePluginStatus(QStringLiteral("active")) == PluginStatus::active);
        // A plugin that reports no status is taken as active.
        QVERIFY(parsePluginStatus(std::nullopt) == PluginStatus::active);
        QVERIFY(parsePluginStatus(QStringLiteral("NotSupported")) == PluginStatus::notSupported);
        QCOMPARE(PluginInfo::fromJson(j("{'Version':10}")).version, QStringLiteral("10"));
        QVERIFY(PackageInfo::fromJson(json::object()).versions.isEmpty());
        QVERIFY_THROWS_EXCEPTION(FormatError, PackageInfo::fromJson(j("{'versions':[{'checksum':1}]}")));
        QCOMPARE(RepositoryInfo::fromJson(json::object()).enabled, true);

        // An unreadable date text merely leaves the date unset, whereas a value that is not text
        // at all, as in the next check, is a format error.
        QVERIFY(!DeviceInfoDto::fromJson(j("{'Id':'d','DateLastActivity':'never'}")).dateLastActivity);
        QVERIFY_THROWS_EXCEPTION(FormatError, DeviceInfoDto::fromJson(j("{'Id':'d','DateLastActivity':5}")));
        // A cleared name is written as an explicit null; the key is not dropped from the body.
        QCOMPARE(QString::fromStdString(DeviceOptionsDto{}.toJson().dump()), QStringLiteral("{\"CustomName\":null}"));
    }

    // A policy goes back with every key the server sent.
    void policyKeepsUnknownKeys()
    {
        const json stored = j("{'IsAdministrator':false,'AccessSchedules':[{'DayOfWeek':'Sunday','StartHour':8.0,'EndHour':20.0}],"
                              "'SyncPlayAccess':'JoinGroups','BlockUnratedItems':['Game'],'MaxActiveSessions':3,"
                              "'AuthenticationProviderId':'custom','PasswordResetProviderId':'reset'}");
        UserPolicy policy = UserPolicy::fromJson(stored);
        policy.isDisabled = true;
        // Converted to json, whose objects sort their keys, for easy lookup. The order check
        // further down must therefore read toJson() directly: sorted, "AccessSchedules" would come
        // first.
        const json written(policy.toJson());
        QVERIFY(written["IsDisabled"] == json(true));
        QVERIFY(written["AccessSchedules"] == stored["AccessSchedules"]);
        QVERIFY(written["SyncPlayAccess"] == stored["SyncPlayAccess"]);
        QVERIFY(written["BlockUnratedItems"] == stored["BlockUnratedItems"]);
        QVERIFY(written["MaxActiveSessions"] == json(3));
        QVERIFY(written["AuthenticationProviderId"] == json("custom"));
        // The known keys lead, in their order.
        QVERIFY(policy.toJson().begin().key() == "IsAdministrator");
        // An optional integer the editor cleared stays out.
        policy.maxActiveSessions.reset();
        // The stored answer held MaxActiveSessions 3. Carrying over the server's keys must not
        // bring that value back once the field is cleared.
        QVERIFY(!json(policy.toJson()).contains("MaxActiveSessions"));
        // The default policy writes 33 keys.
        QCOMPARE(UserPolicy::defaultPolicy().toJson().size(), std::size_t(33));
        // A policy read from an empty object fills in the same number of keys as the default one.
        QCOMPARE(UserPolicy::fromJson(json::object()).toJson().size(), std::size_t(33));
    }

    void mergeEditsKeepsWhatIsNotEdited()
    {
        const json provider = j("{'Id':'p1','Type':'schedulesdirect','Username':'me','Password':'hash','ListingsId':'A',"
                                "'ChannelMappings':[{'Name':'2.1','Value':'10001'}]}");
        // Four edits, four outcomes: ListingsId is replaced, the null Username is ignored, ZipCode
        // is added, and the empty Password keeps "hash" because the last argument names it as a
        // key whose empty value means unchanged. Keys not mentioned, such as ChannelMappings, stay
        // as stored.
        const json merged = mergeEdits(provider, j("{'ListingsId':'B','Password':'','Username':null,'ZipCode':'123'}"),
                                       {QStringLiteral("Password")});
        QVERIFY(merged == j("{'Id':'p1','Type':'schedulesdirect','Username':'me','Password':'hash','ListingsId':'B',"
                            "'ChannelMappings':[{'Name':'2.1','Value':'10001'}],'ZipCode':'123'}"));
        // A new password replaces the stored one; an empty one without a stored value is sent.
        QVERIFY(mergeEdits(provider, j("{'Password':'new'}"), {QStringLiteral("Password")})["Password"] == json("new"));
        QVERIFY(mergeEdits(json::object(), j("{'Password':''}"), {QStringLiteral("Password")})["Password"] == json(""));
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file;
// without it the class's meta-object would be missing at link time.
TARVO_TEST_GUILESS_MAIN(TestAdminModels)
#include "test_admin_models.moc"
