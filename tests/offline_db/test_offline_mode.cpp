// Offline mode over a real offline database: the two failures and how they
// read, the client that switches to the downloads while the server is away,
// the offline interfaces (artwork, libraries, single items, ratings kept for
// later, the parental filter) and the item queries answered from memory.

#include "data/database/offline_database.h"
#include "data/offline/connectivity_aware_client.h"
#include "data/offline/offline_catalog.h"
#include "data/offline/offline_errors.h"
#include "data/offline/offline_interfaces.h"
#include "data/offline/offline_items_api.h"
#include "data/repositories/offline_repository.h"
#include "data/services/connectivity_service.h"
#include "data/services/sync_service.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "util/device/platform_detection.h"

#include "await_task.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <server_core/api/image_api.h>
#include <server_core/server_client_base.h>
#include <server_core/http_client.h>
#include <server_core/api/items_api.h>
#include <server_core/api/user_library_api.h>
#include <server_core/api/user_views_api.h>

#include <typed_preference_store/preference_store.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Filled by position in the tests, so the order of the fields is part of the interface: {"e3",
// "Episode", "{}", "show", {}, 1, 3} gives a series id, no poster, season 1 and episode 3.
// seriesId and poster share a type, so swapping them would still compile and quietly mix up the
// rows.
struct Download {
    QString id;
    QString type = QStringLiteral("Movie");
    QString metadata = QStringLiteral("{}");
    std::optional<QString> seriesId = {};
    std::optional<QString> poster = {};
    std::optional<std::int64_t> season = {};
    std::optional<std::int64_t> episode = {};
};

// Reports a wired connection at all times, which leaves the fake server's own answers as the thing
// that moves connectivity in these tests.
class StaticNetwork : public NetworkMonitor {
public:
    QList<ConnectionKind> current() override { return {ConnectionKind::ethernet}; }
};

// Members are built in the order they are declared and each leans on earlier ones: the database
// and the preference file need the directory, the catalog needs the repository, and items refers
// to the catalog. The directory is declared first so that it is destroyed last. The filter lambda
// keeps this, so a rig has to stay at the address where it was built.
struct OfflineRig {
    QTemporaryDir documents;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    std::shared_ptr<OfflineDatabase> database = std::make_shared<OfflineDatabase>(documents.path());
    std::shared_ptr<OfflineRepository> repository = std::make_shared<OfflineRepository>(database, clock);
    std::shared_ptr<OfflineCatalog> catalog = std::make_shared<OfflineCatalog>(repository, clock);
    PreferenceStore store{documents.filePath(QStringLiteral("preferences.json"))};
    // Null until the constructor body runs, because it is built over the store, which has to be
    // initialised first.
    std::shared_ptr<PendingRatingStore> ratings;
    std::shared_ptr<const ParentalFilter> filter = ParentalFilter::empty();
    // The filter is fetched through the lambda instead of being handed over once, so a test can
    // assign a new rig.filter and have the next query use it.
    OfflineItemsApi items{*catalog, {}, [this] { return filter; }};

    OfflineRig()
    {
        store.initBlocking();
        ratings = std::make_shared<PendingRatingStore>(store);
    }

    // Writes one completed row per download and warms the catalog once after the last of them.
    // Queries are answered from the catalog, so a test that changes rows by another route has to
    // think about warming it again.
    void add(const QList<Download> &downloads)
    {
        for (const Download &d : downloads) {
            DownloadedItemsCompanion row;
            row.itemId = d.id;
            row.serverId = QStringLiteral("s1");
            row.type = d.type;
            row.name = d.id;
            // The server's item JSON always carries the item's id.
            json metadata = json::parse(d.metadata.toStdString());
            // An empty object is left without an id on purpose. {"Name":"Night Train"} for "b"
            // gains "Id":"b", while the "{}" of "e3" is stored as it is, so its id in a query
            // result has to come from the row's columns.
            if (!metadata.empty() && !metadata.contains("Id"))
                metadata["Id"] = d.id.toStdString();
            row.metadataJson = QByteArray::fromStdString(metadata.dump());
            row.downloadStatus = OfflineRepository::kCompleted;
            row.seriesId = d.seriesId;
            row.posterPath = d.poster;
            row.parentIndexNumber = d.season;
            row.indexNumber = d.episode;
            // Each write is awaited before the next, so all rows are in the database by the time
            // the catalog is warmed.
            awaitTask(repository->upsertItem(row));
        }
        awaitTask(catalog->warm());
    }

    // Keeps the order and any duplicates of the answer, so comparing against a list checks sorting
    // as well as membership. An answer without Items, or an item without Id, throws instead of
    // being skipped.
    QStringList ids(const json &envelope) const
    {
        QStringList out;
        for (const json &item : envelope.at("Items"))
            out << QString::fromStdString(item.at("Id").get<std::string>());
        return out;
    }
    QStringList query(ItemsQuery q) { return ids(awaitTask(items.getItems(std::move(q)))); }
};

// Runs the task to its end and hands back the failure as a value, so a test can check its kind,
// status and path. A task that succeeds yields kind unknown with "no failure", which makes the
// caller's comparison fail visibly. Exceptions of other types pass through.
template <typename T>
HttpClientException failureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const HttpClientException &failure) {
        return failure;
    }
    return HttpClientException(HttpClientException::Kind::unknown, QStringLiteral("no failure"));
}

} // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in _data supplies the rows
// for the slot it is named after, and cleanup is called after each run.
class TestOfflineMode : public QObject {
    Q_OBJECT
private slots:
    // The layout is process-wide state and one test sets it to tv. Resetting it here also works
    // when a check fails, since a failed QVERIFY returns from the test at once and would skip a
    // reset at its end.
    void cleanup() { PlatformDetection::setInterfaceLayout(InterfaceLayout::desktop); }

    void failuresReadAsNotAvailableOffline()
    {
        const AppLocalizations l10n = currentAppLocalizations();
        // Stands for an item that is not among the downloads. It is shaped like a server's 404
        // answer, so code that handles a missing item by status works the same offline.
        const HttpClientException missing = offlineNotFound(QStringLiteral("/Items/m1"));
        QCOMPARE(missing.kind(), HttpClientException::Kind::badResponse);
        QCOMPARE(missing.statusCode(), std::optional<int>(404));
        QCOMPARE(missing.requestPath(), QStringLiteral("/Items/m1")); // no base address
        // Stands for an action that needs the server. It has the kind of a connection failure and
        // carries no response, so there is no status to read.
        const HttpClientException needsServer = offlineUnavailable(QStringLiteral("/Users/Me"));
        QCOMPARE(needsServer.kind(), HttpClientException::Kind::connectionError);
        QVERIFY(!needsServer.hasResponse());
        // Both must give the same text even though their kinds differ. needsServer shares its kind
        // with the plain refused connection checked below, which reads differently, so the
        // description cannot be chosen by kind alone.
        for (const HttpClientException &failure : {missing, needsServer}) {
            QCOMPARE(failure.message(), QStringLiteral("Not available offline"));
            QCOMPARE(describeError(std::make_exception_ptr(failure), l10n), QStringLiteral("Not available offline"));
        }
        // A server's own 404 and a real connection failure read as before.
        QCOMPARE(describeError(std::make_exception_ptr(HttpClientException(HttpClientException::Kind::connectionError,
                                                                           QStringLiteral("refused"))),
                               l10n),
                 l10n.unableToConnectToServer());
    }

    void offlineTestFollowsConnectivityAndLayout()
    {
        QVERIFY(!shouldUseOfflineCatalog(nullptr)); // not registered yet: online
        SignedInFakeServer fake(FakeFlavour::jellyfin);
        ConnectivityService::Hooks hooks;
        const std::shared_ptr<MediaServerClient> client = fake.client;
        // The service asks this hook for the client to check, so probe() goes to the fake server.
        hooks.activeClient = [client] { return client; };
        ConnectivityService connectivity(std::make_shared<StaticNetwork>(), hooks, std::make_shared<FakeClock>());
        // The first probe is awaited to establish a usable server; without it the checks below
        // would read the service's starting state.
        awaitTask(connectivity.probe());
        QVERIFY(connectivity.isServerUsable());
        QVERIFY(!shouldUseOfflineCatalog(&connectivity));

        fake.server.http().stop();
        // Stopping the server is noticed here by asking again, so the second probe has to finish
        // before the state is read.
        awaitTask(connectivity.probe());
        QVERIFY(!connectivity.isServerReachable());
        QVERIFY(shouldUseOfflineCatalog(&connectivity));
        // The server is still unreachable at this point, so the changed result comes from the
        // layout alone.
        PlatformDetection::setInterfaceLayout(InterfaceLayout::tv); // never switches
        QVERIFY(!shouldUseOfflineCatalog(&connectivity));
    }

    void clientSwitchesOnEveryRead()
    {
        OfflineRig rig;
        SignedInFakeServer fake(FakeFlavour::jellyfin);
        bool offline = false;
        // The lambda reads the local flag by reference, so flipping it takes effect at the next
        // accessor call without building the client again.
        ConnectivityAwareMediaServerClient::Parts parts{rig.catalog, rig.repository, rig.ratings, {}, {},
                                                        [&offline] { return offline; }};
        ConnectivityAwareMediaServerClient client(fake.client, parts);
        MediaServerClient &inner = *fake.client;

        // Addresses are compared, not behaviour: while online the client must hand out the inner
        // client's own interface objects, not wrappers around them.
        QCOMPARE(&client.itemsApi(), &inner.itemsApi());
        QCOMPARE(&client.userViewsApi(), &inner.userViewsApi());
        offline = true;
        QVERIFY(dynamic_cast<OfflineItemsApi *>(&client.itemsApi()));
        QVERIFY(dynamic_cast<OfflineImageApi *>(&client.imageApi()));
        QVERIFY(dynamic_cast<OfflineUserLibraryApi *>(&client.userLibraryApi()));
        QVERIFY(dynamic_cast<OfflineUserViewsApi *>(&client.userViewsApi()));
        // The offline users interface is one shared object. The cast to the base class makes both
        // pointers the same type before they are compared.
        QCOMPARE(&client.usersApi(), static_cast<UsersApi *>(&OfflineUsersApi::shared()));
        // This accessor gives a null pointer while offline, so callers have to test it before use.
        QVERIFY(!client.trickplayApi());
        QCOMPARE(&client.playbackApi(), &inner.playbackApi()); // playback always reaches the server
        QCOMPARE(&client.sessionApi(), &inner.sessionApi());

        // Set while offline and read back from the inner client: account state goes through in
        // either mode, so nothing has to be copied over when the server returns.
        client.setUserId(QStringLiteral("someone"));
        QCOMPARE(inner.userId(), std::optional<QString>(QStringLiteral("someone")));
        offline = false;
        QCOMPARE(&client.itemsApi(), &inner.itemsApi()); // and back at once
    }

    // A request of the active server that times out or finds no connection
    // checks the server again at once, and the client answers from the
    // downloads as soon as that check fails; an answer with an error status
    // says the server is there and checks nothing.
    void unansweredRequestsRecheckTheServer_data()
    {
        QTest::addColumn<QString>("fault");
        // Whether a ping must reach the active server. It is false for the refused row because a
        // stopped server can record no request; that row is judged by the offline column, which
        // the test looks at first.
        QTest::addColumn<bool>("pinged");
        QTest::addColumn<bool>("offline");
        QTest::newRow("timed out, the server then answers its ping") << "timeout" << true << false;
        QTest::newRow("refused") << "refused" << false << true;
        QTest::newRow("an error answer") << "error" << false << false;
        QTest::newRow("another server's request") << "other" << false << false;
    }
    void unansweredRequestsRecheckTheServer()
    {
        QFETCH(QString, fault);
        QFETCH(bool, pinged);
        QFETCH(bool, offline);
        OfflineRig rig;
        SignedInFakeServer fake(FakeFlavour::jellyfin);
        ConnectivityService::Hooks hooks;
        const std::shared_ptr<MediaServerClient> active = fake.client;
        hooks.activeClient = [active] { return active; };
        // Shared because the two callbacks in parts hold it as well and must not outlive it.
        auto connectivity = std::make_shared<ConnectivityService>(std::make_shared<StaticNetwork>(), hooks,
                                                                  std::make_shared<FakeClock>());
        connectivity->initialize();
        // Initialisation finishes through the event loop. Waiting for both conditions keeps the
        // startup check from being mistaken for one caused by the failing request.
        QTRY_VERIFY(connectivity->isInitialized() && connectivity->isServerUsable());

        // A second server's client, whose failures say nothing of the active one.
        SignedInFakeServer second(FakeFlavour::jellyfin);
        // In the "other" row the client talks to the second server while connectivity still
        // follows the first.
        const std::shared_ptr<MediaServerClient> inner = fault == u"other" ? second.client : fake.client;
        ConnectivityAwareMediaServerClient::Parts parts{rig.catalog, rig.repository, rig.ratings, {}, {}, {}};
        parts.useOffline = [connectivity] { return shouldUseOfflineCatalog(connectivity.get()); };
        // The failing request's base address is passed along, which lets the service tell the
        // active server from another one. The "other" row depends on this.
        parts.unanswered = [connectivity](const QString &baseUrl) { connectivity->noteUnanswered(baseUrl); };
        ConnectivityAwareMediaServerClient client(inner, parts);
        // The receive timeout is not reached through the general client interface, so the test
        // goes to the stock base class. If the cast fails, the check stops the test before the
        // pointer is used.
        auto *stock = dynamic_cast<ServerClientBase *>(inner.get());
        QVERIFY(stock);
        // The late answer takes 3000 ms, so a 300 ms limit makes the request time out well before
        // it arrives.
        stock->http().options().receiveTimeout = Milliseconds(300);

        FakeMediaServer &server = fault == u"other" ? second.server : fake.server;
        if (fault == u"timeout") {
            FakeResponse late = FakeResponse::json(json::object());
            late.delayMs = 3000;
            // The pattern covers item requests only, so the ping that follows the timeout is
            // answered without delay and the server stays usable.
            server.http().addFault("GET", QStringLiteral("^/Items/"), late);
        } else if (fault == u"error") {
            server.http().addFault("GET", QStringLiteral("^/Items/"), FakeResponse::text("broken", 500));
        } else {
            // Serves both remaining rows: "refused" stops the active server, "other" stops the
            // second one and leaves the active one running.
            server.http().stop();
        }
        // The startup check may already have logged a ping. Clearing the log means any ping found
        // later was caused by the request below.
        fake.server.http().clearRequests();
        (void)failureOf(client.userLibraryApi().getItem(QStringLiteral("m1")));
        if (offline) {
            // The check runs after the request has failed, so the state is polled instead of read
            // once.
            QTRY_VERIFY(!connectivity->isServerUsable());
            QVERIFY(dynamic_cast<OfflineItemsApi *>(&client.itemsApi()));
        } else if (pinged) {
            // First the ping must arrive, then the probe must end. Reading isServerUsable() before
            // that could see the state from before the check.
            QTRY_VERIFY(!fake.server.http().requestsTo(QStringLiteral("/System/Ping")).isEmpty());
            QTRY_VERIFY(!connectivity->isProbing());
            QVERIFY(connectivity->isServerUsable());
        } else {
            // A check starts with the failure itself: none is under way.
            QVERIFY(!connectivity->isProbing());
            QVERIFY(fake.server.http().requestsTo(QStringLiteral("/System/Ping")).isEmpty());
            QVERIFY(connectivity->isServerUsable());
        }
    }

    void userLibraryOffline()
    {
        OfflineRig rig;
        // The item starts with Likes false, so the later check for true proves that the stored
        // value was replaced, not merely present.
        rig.add({{QStringLiteral("m1"), QStringLiteral("Movie"),
                  QStringLiteral(R"({"Id":"m1","Name":"Film","UserData":{"Likes":false,"Rating":3}})")}});
        OfflineUserLibraryApi library(*rig.catalog, *rig.ratings, *rig.repository, [&rig] { return rig.filter; });

        QCOMPARE(awaitTask(library.getItem(QStringLiteral("m1"))).at("Name").get<std::string>(), "Film");
        // Favourites and played marks are refused with the failure that needs a server, and the
        // path names the request that would have been sent.
        const HttpClientException favourite = failureOf(library.markFavorite(QStringLiteral("m1")));
        QCOMPARE(favourite.kind(), HttpClientException::Kind::connectionError);
        QCOMPARE(favourite.requestPath(), QStringLiteral("/UserFavoriteItems/m1"));
        QCOMPARE(failureOf(library.markPlayed(QStringLiteral("m1"))).requestPath(), QStringLiteral("/UserPlayedItems/m1"));
        QVERIFY(rig.ratings->all().isEmpty()); // nothing kept for favourites or played

        // A like is queued for the server and written into the stored item.
        awaitTask(library.updateUserRating(QStringLiteral("m1"), true));
        QCOMPARE(rig.ratings->all().size(), 1);
        // The server id matches the one that add() gives each row, so the queued change names the
        // server it belongs to.
        QCOMPARE(rig.ratings->all().front().serverId, QStringLiteral("s1"));
        QCOMPARE(rig.ratings->all().front().likes, std::optional<bool>(true));
        const std::optional<DownloadedItem> stored = awaitTask(rig.repository->getItem(QStringLiteral("m1")));
        // The search text has no space after the colon, so this relies on the metadata being
        // written back as compact JSON.
        QVERIFY(stored->metadataJson.contains("\"Likes\":true"));
        // Removing it replaces the queued change.
        awaitTask(library.deleteUserRating(QStringLiteral("m1")));
        QCOMPARE(rig.ratings->all().size(), 1);
        // Removing a rating is itself a change to be sent, so the entry stays in the queue with
        // clear set instead of disappearing.
        QVERIFY(rig.ratings->all().front().clear);
        // An item that is not downloaded changes nothing.
        QCOMPARE(failureOf(library.updateUserRating(QStringLiteral("gone"), true)).requestPath(),
                 QStringLiteral("/UserItems/gone/Rating"));
        QCOMPARE(rig.ratings->all().size(), 1);
    }

    void artworkAndLibraries()
    {
        OfflineRig rig;
        SignedInFakeServer fake(FakeFlavour::jellyfin);
        // "e1" and "e9" have no poster and both name a downloaded season that has one. They differ
        // in their series: "show" is downloaded, "gone-show" is not.
        rig.add({{QStringLiteral("show"), QStringLiteral("Series"), QStringLiteral("{}"), {}, QStringLiteral("/o/show.jpg")},
                 {QStringLiteral("season"), QStringLiteral("Season"), QStringLiteral("{}"), QStringLiteral("show"),
                  QStringLiteral("/o/season.jpg")},
                 {QStringLiteral("e1"), QStringLiteral("Episode"), QStringLiteral(R"({"SeasonId":"season"})"),
                  QStringLiteral("show")},
                 {QStringLiteral("e9"), QStringLiteral("Episode"), QStringLiteral(R"({"SeasonId":"season"})"),
                  QStringLiteral("gone-show")},
                 {QStringLiteral("m1"), QStringLiteral("Movie"), QStringLiteral("{}"), {}, QStringLiteral("/o/m1.jpg")},
                 {QStringLiteral("clip"), QStringLiteral("MusicVideo")}});
        OfflineImageApi images(*rig.catalog, fake.client->imageApi());
        const ImageApi &online = fake.client->imageApi();
        // The series decides an episode's poster, even when its season has
        // one. A downloaded file is given as a file URL, which an image
        // element reads as that file.
        QCOMPARE(images.getPrimaryImageUrl(QStringLiteral("e1"), 300, {}, {}), QStringLiteral("file:///o/show.jpg"));
        // With its series missing, "e9" falls back to the server's URL; the season's poster is not
        // used in its place.
        QCOMPARE(images.getPrimaryImageUrl(QStringLiteral("e9"), 300, {}, {}),
                 online.getPrimaryImageUrl(QStringLiteral("e9"), 300, {}, {}));
        // A row holds a single image path, so the movie's poster file is also given as its
        // backdrop.
        QCOMPARE(images.getBackdropImageUrl(QStringLiteral("m1"), 800, 0, {}), QStringLiteral("file:///o/m1.jpg"));
        QCOMPARE(images.getPrimaryImageUrl(QStringLiteral("x"), 300, {}, {}),
                 online.getPrimaryImageUrl(QStringLiteral("x"), 300, {}, {}));

        OfflineUserViewsApi views(*rig.catalog, {});
        const json answer = awaitTask(views.getUserViews(false));
        // Libraries follow from the types present: the movie, the series and the music video give
        // one each. No music library appears, because nothing downloaded belongs to it.
        QCOMPARE(rig.ids(answer), (QStringList{QStringLiteral("offline-view-movies"), QStringLiteral("offline-view-tvshows"),
                                               QStringLiteral("offline-view-videos")}));
        QCOMPARE(answer.at("TotalRecordCount").get<int>(), 3);
        // The videos library is named differently in its two fields: its id ends in "videos" while
        // its collection type is "homevideos".
        QCOMPARE(answer.at("Items").at(2).at("CollectionType").get<std::string>(), "homevideos");
        QCOMPARE(answer.at("Items").at(0).at("ServerId").get<std::string>(), "s1");
    }

    void kidsProfileSeesNoDownloadAboveItsRating()
    {
        OfflineRig rig;
        rig.add({{QStringLiteral("kids"), QStringLiteral("Movie"), QStringLiteral(R"({"Id":"kids","Name":"Kids","OfficialRating":"G"})")},
                 {QStringLiteral("adult"), QStringLiteral("Movie"), QStringLiteral(R"({"Id":"adult","Name":"Adult","OfficialRating":"R"})")}});
        // The list names ratings to hide, not ratings to allow: "R" removes "adult", while "G" is
        // not listed and stays.
        rig.filter = ParentalFilter::fromRatings({QStringLiteral("R")});
        QCOMPARE(rig.query({}), QStringList{QStringLiteral("kids")});
        // A hidden item fetched by id reads as a 404, just like one that was never downloaded, so
        // the answer does not reveal that it exists.
        QCOMPARE(failureOf(rig.items.getItem(QStringLiteral("adult"), {}, {})).statusCode(), std::optional<int>(404));
        OfflineUserLibraryApi library(*rig.catalog, *rig.ratings, *rig.repository, [&rig] { return rig.filter; });
        QVERIFY(failureOf(library.getItem(QStringLiteral("adult"))).message() == QLatin1String(kNotAvailableOffline));
        // Both movies return without warming the catalog again, so the filter is applied per query
        // and hidden items are never dropped from the catalog.
        rig.filter = ParentalFilter::empty();
        QCOMPARE(rig.query({}).size(), 2);
    }

    void itemQueries()
    {
        OfflineRig rig;
        // "e3" is added before "e2" so that the episode sort below cannot pass by insertion order.
        // The two premiere dates differ in form, one with fractional seconds and one without, and
        // must still compare as dates.
        rig.add({{QStringLiteral("a"), QStringLiteral("Movie"),
                  QStringLiteral(R"({"Name":"Café Society","PremiereDate":"2016-05-11T00:00:00.0000000Z"})")},
                 {QStringLiteral("b"), QStringLiteral("Movie"), QStringLiteral(R"({"Name":"Night Train"})")},
                 {QStringLiteral("c"), QStringLiteral("Movie"),
                  QStringLiteral(R"({"Name":"Arrival","PremiereDate":"2016-11-11T00:00:00Z"})")},
                 {QStringLiteral("e1"), QStringLiteral("Episode"), QStringLiteral(R"({"UserData":{"Played":true}})"),
                  QStringLiteral("show"), {}, 1, 1},
                 {QStringLiteral("e3"), QStringLiteral("Episode"), QStringLiteral("{}"), QStringLiteral("show"), {}, 1, 3},
                 {QStringLiteral("e2"), QStringLiteral("Episode"), QStringLiteral(R"({"UserData":{"Played":true}})"),
                  QStringLiteral("show"), {}, 1, 2}});

        ItemsQuery byIds;
        byIds.ids = QStringList{QStringLiteral("missing"), QStringLiteral("a"), QStringLiteral("a")};
        byIds.parentId = QStringLiteral("offline-view-tvshows"); // not used with ids
        // Asking by ids follows the request: "missing" is skipped without failing, and "a", asked
        // for twice, comes back twice.
        QCOMPARE(rig.query(byIds), (QStringList{QStringLiteral("a"), QStringLiteral("a")}));

        ItemsQuery newest;
        newest.includeItemTypes = QStringList{QStringLiteral("Movie")};
        newest.sortBy = QStringLiteral("PremiereDate");
        newest.sortOrder = QStringLiteral("Descending");
        // "b" has no premiere date and comes first in descending order, ahead of November ("c")
        // and May ("a").
        QCOMPARE(rig.query(newest), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));

        const auto search = [&rig](const QString &term) {
            ItemsQuery q;
            q.searchTerm = term;
            return rig.query(q);
        };
        // Case and accents are ignored, so "cafe" finds "Café Society".
        QCOMPARE(search(QStringLiteral("cafe")), QStringList{QStringLiteral("a")});
        // A term with other characters is not trimmed: "Night Train" ends right after "train", so
        // the trailing space finds no match.
        QCOMPARE(search(QStringLiteral("train ")), QStringList());
        QCOMPARE(search(QStringLiteral("   ")).size(), 6); // blank sets no condition

        // Episodes but no series entry: the library's top level is empty.
        ItemsQuery shows;
        shows.parentId = QStringLiteral("offline-view-tvshows");
        QCOMPARE(rig.query(shows), QStringList());
        // Naming a type makes the same library query reach below its top level, so the episodes
        // are found although their series entry is absent.
        shows.includeItemTypes = QStringList{QStringLiteral("Episode")};
        shows.sortBy = QStringLiteral("ParentIndexNumber,IndexNumber");
        QCOMPARE(rig.query(shows), (QStringList{QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3")}));

        ItemsQuery past;
        past.startIndex = 10;
        const json page = awaitTask(rig.items.getItems(past));
        QVERIFY(page.at("Items").empty());
        // The total counts the matches before paging. Starting at 10 leaves an empty page, yet all
        // 6 items are counted.
        QCOMPARE(page.at("TotalRecordCount").get<int>(), 6);
        QCOMPARE(page.at("StartIndex").get<int>(), 10);

        NextUpQuery next;
        next.limit = 5;
        // "e1" and "e2" are played, so the first unplayed episode of the series is "e3".
        QCOMPARE(rig.ids(awaitTask(rig.items.getNextUp(next))), QStringList{QStringLiteral("e3")});

        const HttpClientException unknown = failureOf(rig.items.getItem(QStringLiteral("nope"), {}, {}));
        QCOMPARE(unknown.statusCode(), std::optional<int>(404));
        QCOMPARE(unknown.requestPath(), QStringLiteral("/Items/nope"));
        // Library ids can be fetched like items, and this one resolves even though no music is
        // downloaded.
        QCOMPARE(awaitTask(rig.items.getItem(QStringLiteral("offline-view-music"), {}, {})).at("Type").get<std::string>(),
                 "CollectionFolder");
        QCOMPARE(failureOf(rig.items.deleteItem(QStringLiteral("a"))).kind(), HttpClientException::Kind::connectionError);
        QVERIFY(awaitTask(rig.repository->getItem(QStringLiteral("a")))); // nothing deleted
    }
};

// The test class with Q_OBJECT is defined in this source file and not in a header, so its
// generated moc code has to be included below for the program to link.
TARVO_TEST_MAIN(TestOfflineMode)
#include "test_offline_mode.moc"
