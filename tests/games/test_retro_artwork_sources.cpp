// The retro artwork data sources: the system snapshot, the manifest adapter
// (mapping, conditional refreshes and their polling delay, the gate and
// covering, image retries, debounced priority hints) on a fake clock, the
// legacy adapter, and the factory's capability probe against the loopback
// fake plugin.

#include "data/games/retro_artwork_disk_cache.h"
#include "data/games/retro_artwork_sources.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"
#include "memory_artwork_cache.h"
#include "test_registry.h"

#include <server_core/api/games_api.h>
#include <server_core/device_info.h>
#include <server_core/http_client_exception.h>
#include <server_core/shared_outcome.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using tarvo::test::awaitTask;
using tarvo::test::FakeClock;

namespace retro_sources_test {

// An empty url or revision leaves that optional unset instead of holding an empty string, so a
// test can describe artwork that lacks one. The two delays are copied as given: a zero or negative
// number reaches the adapter as a set value, not as an absent one.
GameArtworkDescriptor described(const QString &state, const QString &url = {}, const QString &revision = QStringLiteral("r1"),
                                std::optional<qint64> retry = {}, std::optional<qint64> refresh = {})
{
    GameArtworkDescriptor d;
    d.state = state;
    if (!url.isEmpty())
        d.url = url;
    if (!revision.isEmpty())
        d.revision = revision;
    d.retryAfterSeconds = retry;
    d.refreshAfterSeconds = refresh;
    return d;
}

// Describes the boxart role and no other, so in a manifest built from these entries a lookup of a
// second role has nothing to find.
GameArtworkManifestEntry entry(const QString &gameId, const GameArtworkDescriptor &boxart)
{
    return GameArtworkManifestEntry{gameId, {{QStringLiteral("boxart"), boxart}}};
}

// Manifest requests wait for the test's answer (a manifest, or nothing for
// 304); priority requests are recorded and answered at once.
class HeldGamesApi : public GamesApi {
public:
    // One call waiting for its manifest. The outcome is shared between the suspended coroutine and
    // the test, and it is settled by answer(), unchanged() or a cancel with the same key; until
    // then the refresh that asked stays suspended.
    struct ManifestRequest {
        QString key;
        std::optional<QString> generation;
        std::shared_ptr<SharedOutcome<std::optional<GameArtworkManifest>>> answer =
            std::make_shared<SharedOutcome<std::optional<GameArtworkManifest>>>();
    };
    // Requests are appended and not removed once settled, so the size is the number of manifest
    // calls made so far and last() is the newest. The polling and gate tests count on this when
    // they compare sizes.
    QList<std::shared_ptr<ManifestRequest>> manifests;
    QList<GameArtworkPriorityRequest> priorities;
    QStringList cancelled;

    // QCoro starts a task at the call, so the request is on the list by the time the caller gets
    // the task back, and a test may answer it straight away. The strings are taken by value
    // because the coroutine frame must own them across the suspension.
    QCoro::Task<std::optional<GameArtworkManifest>> getArtworkManifest(QString, QString requestKey,
                                                                       std::optional<QString> known, QString) override
    {
        auto request = std::make_shared<ManifestRequest>();
        request->key = requestKey;
        request->generation = known;
        manifests << request;
        // This copy lives in the coroutine frame and keeps the outcome alive for the whole wait,
        // whatever happens to the list.
        auto answer = request->answer;
        co_return co_await SharedOutcome<std::optional<GameArtworkManifest>>::wait(answer);
    }
    // Finishes without suspending, so a priority hint counts as sent the moment it is recorded
    // here.
    QCoro::Task<void> submitArtworkPriority(QString, GameArtworkPriorityRequest request, QString) override
    {
        priorities << request;
        co_return;
    }
    // Ends the waiting requests of one key by failing them with an HTTP client exception of the
    // cancel kind, so the adapter sees an aborted request. Calls under another key go on waiting.
    void cancelArtworkRequests(const QString &key) override
    {
        cancelled << key;
        for (const auto &request : manifests) {
            // A settled request stays on the list, so a cancel meets it again; the isDone() check
            // keeps its first answer from being settled a second time.
            if (request->key == key && !request->answer->isDone())
                request->answer->setError(std::make_exception_ptr(
                    HttpClientException(HttpClientException::Kind::cancel, QStringLiteral("cancelled"))));
        }
    }
    // Settles the newest request and no other, so a request must have been made first. Where two
    // are open, as in newerRefreshWins, the test has to pick them by index.
    void answer(const GameArtworkManifest &manifest) { manifests.last()->answer->setValue(manifest); }
    void unchanged() { manifests.last()->answer->setValue(std::nullopt); }

    // With no co_await or co_return in the body this is an ordinary function, not a coroutine: the
    // exception leaves at the call itself instead of being stored in a task. An unexpected call
    // therefore fails on the spot, even if nobody awaits the result. The same holds for the other
    // stubs that throw.
    QCoro::Task<QList<GameLibrary>> getLibraries() override { throw std::logic_error("unused"); }
    QCoro::Task<QList<GameSystem>> getSystems(QString) override { throw std::logic_error("unused"); }
    QCoro::Task<QList<GameSummary>> getGames(QString, std::optional<QString>) override { throw std::logic_error("unused"); }
    QCoro::Task<std::optional<GameDetail>> getGame(QString, QString) override { throw std::logic_error("unused"); }
    QCoro::Task<std::optional<GameArtworkCapabilities>> getArtworkCapabilities() override { throw std::logic_error("unused"); }
    QCoro::Task<std::optional<QByteArray>> getSave(QString, QString) override { throw std::logic_error("unused"); }
    QCoro::Task<void> putSave(QString, QByteArray, QString) override { throw std::logic_error("unused"); }
    QCoro::Task<void> downloadRom(QString, QString, QString, Progress) override { throw std::logic_error("unused"); }
    QCoro::Task<void> downloadBios(QString, QString, QString) override { throw std::logic_error("unused"); }
    QCoro::Task<std::optional<GameDetail>> setGameCoreOverride(QString, QString, std::optional<QString>) override
    {
        throw std::logic_error("unused");
    }
    QCoro::Task<std::optional<GameDetail>> setGameBackendOverride(QString, QString, std::optional<QString>) override
    {
        throw std::logic_error("unused");
    }
    QString thumbUrl(const QString &gameId, const QString &type, const QString &library) const override
    {
        return QStringLiteral("http://h/%1/%2?type=%3&api_key=t").arg(library, gameId, type);
    }
    QString playerUrl(const QString &, const QString &, const QString &, const std::optional<QString> &,
                      const std::optional<QString> &, const std::optional<QString> &, bool, const QString &) const override
    {
        return {};
    }
};

// The adapter needs a transport and the transport needs a client, but these tests look at
// snapshots and addresses and load no bytes. A download would throw from getBytes.
class NoDownloads : public RetroArtworkHttpClient {
public:
    QCoro::Task<QByteArray> getBytes(QUrl, std::shared_ptr<RetroArtworkCancellationSignal>) override
    {
        throw std::logic_error("unused");
    }
    void close() override {}
};

// Members are initialised in the order they are declared, not in the order of the constructor's
// list. The clock, gate and api must stay above the adapter, since its initialiser hands them
// over; below it they would not exist yet.
struct ManifestRig {
    explicit ManifestRig(bool hints = true)
        : adapter(ManifestArtworkAdapter::create(gate, api, QStringLiteral("http://h"), hints,
                                                 RetroArtworkTransport::create(gate, std::make_shared<tarvo::test::MemoryArtworkCache>(),
                                                                               std::make_shared<NoDownloads>()),
                                                 clock))
    {
        // The listener captures this, so a rig must stay where it was built; a copy or a move
        // would leave the listener counting in the old object.
        adapter->addSnapshotListener([this] { ++notified; });
    }
    // Runs before any member is destroyed, so the adapter is shut down while the counter that its
    // listener writes to still exists.
    ~ManifestRig() { adapter->dispose(); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<RetroArtworkActivityGate> gate = RetroArtworkActivityGate::create();
    std::shared_ptr<HeldGamesApi> api = std::make_shared<HeldGamesApi>();
    std::shared_ptr<ManifestArtworkAdapter> adapter;
    int notified = 0;
    std::vector<QCoro::Task<void>> tasks;

    // Refreshes and answers with the manifest (nothing: 304).
    RetroArtworkSnapshotPtr refresh(std::optional<GameArtworkManifest> manifest)
    {
        // The order is start, answer, await. Awaiting first would wait for an answer nobody gives,
        // and answering first would hit an older request or an empty list. It also needs the
        // adapter to ask at once, so it suits an open gate and a route that is not covered.
        auto task = adapter->refreshSystem(QStringLiteral("lib"), QStringLiteral("nes"));
        if (manifest)
            api->answer(*manifest);
        else
            api->unchanged();
        return awaitTask(std::move(task));
    }
    // Starts a submission and returns without waiting; the flag turns true when the adapter's task
    // finishes, whether or not anything was sent. Tests read the flag to tell a dropped band from
    // one still waiting.
    void band(const QStringList &games, int number, std::shared_ptr<bool> done)
    {
        // The lambda captures nothing and takes everything by value on purpose. A coroutine's
        // parameters are copied into its frame, but captures stay in the closure object, which is
        // gone when band() returns while the coroutine may still be suspended.
        auto submit = [](std::shared_ptr<ManifestArtworkAdapter> a, QStringList g, int n,
                         std::shared_ptr<bool> d) -> QCoro::Task<void> {
            co_await a->submitActiveBandPriority(g, n);
            *d = true;
        };
        tasks.push_back(submit(adapter, games, number, std::move(done)));
    }
};

// Two games are pending and one is ready, so a band can ask for g1 and g2 at most and g3 is the
// one with an image. No entry carries a delay, so this manifest starts no polling that would blur
// the request counts.
GameArtworkManifest pendingManifest()
{
    return GameArtworkManifest{QStringLiteral("gen-1"),
                               {entry("g1", described("pending")), entry("g2", described("pending")),
                                entry("g3", described("thumbnailReady", "/t/g3"))}};
}

} // namespace retro_sources_test
using namespace retro_sources_test;

class TestRetroArtworkSources : public QObject {
    Q_OBJECT

private slots:
    void protocolChoice_data()
    {
        // The manifest protocol needs all three: a version of at least 2, the manifest and
        // versioned assets. Each of the middle three rows lacks exactly one of them, so version 3
        // without a manifest still gives legacy.
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("manifest");
        QTest::addColumn<bool>("versioned");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("version 2, all") << 2 << true << true << true;
        QTest::newRow("version 1, all") << 1 << true << true << false;
        QTest::newRow("no versioned assets") << 2 << true << false << false;
        QTest::newRow("no manifest") << 3 << false << true << false;
        QTest::newRow("defaults") << 1 << false << false << false;
    }
    void protocolChoice()
    {
        QFETCH(int, version);
        QFETCH(bool, manifest);
        QFETCH(bool, versioned);
        QFETCH(bool, chosen);
        // The fourth capability is true in each row, so no difference between the rows can come
        // from it.
        const GameArtworkCapabilities capabilities{version, manifest, versioned, true};
        QCOMPARE(retroArtworkProtocolFor(capabilities) == RetroArtworkProtocol::manifest, chosen);
    }

    void pendingPriorityItems()
    {
        RetroArtworkSystemSnapshot snapshot;
        // Two roles are pending for g1 although one is asked for below, so the check on its roles
        // shows that "snap" is left out.
        snapshot.descriptors.insert("g1", {{"boxart", described("pending")}, {"snap", described("pending")}});
        snapshot.descriptors.insert("g2", {{"boxart", described("pending")}});
        snapshot.descriptors.insert("g4", {{"boxart", described("thumbnailReady", "/t")}});
        // Of the five ids, the second g1 is a repeat, g3 has no descriptor and g4 is ready
        // already. That leaves g1 and g2, in the order in which they were first named.
        const auto items = snapshot.pendingPriorityItems({"g1", "g2", "g1", "g3", "g4"}, {"boxart"});
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].gameId, QStringLiteral("g1"));
        QCOMPARE(items[0].roles, QStringList{"boxart"});
        QCOMPARE(items[1].gameId, QStringLiteral("g2"));
    }

    void mapping_data()
    {
        // Described and shown are separate results. A malformed address costs the game its image
        // but keeps its descriptor, while an entry without a game id leaves neither.
        QTest::addColumn<QString>("gameId");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("described");
        QTest::addColumn<bool>("shown");
        QTest::newRow("pending") << "g1" << "pending" << "" << true << false;
        QTest::newRow("thumbnail ready") << "g1" << "thumbnailReady" << "/t/g1" << true << true;
        QTest::newRow("original ready") << "g1" << "originalReady" << "/t/g1" << true << true;
        QTest::newRow("malformed url") << "g1" << "thumbnailReady" << "http://[::1" << true << false;
        QTest::newRow("no game id") << "" << "thumbnailReady" << "/t/x" << false << false;
    }
    void mapping()
    {
        QFETCH(QString, gameId);
        QFETCH(QString, state);
        QFETCH(QString, url);
        QFETCH(bool, described);
        QFETCH(bool, shown);
        ManifestRig rig;
        // The qualified name is needed: the bool fetched above is also called described and hides
        // the helper function.
        const auto snapshot = rig.refresh(GameArtworkManifest{"gen-1", {entry(gameId, retro_sources_test::described(state, url))}});
        QCOMPARE(snapshot->descriptors.contains(gameId), described);
        QCOMPARE(bool(snapshot->imageFor(gameId)), shown);
        QCOMPARE(rig.adapter->currentSnapshot(), snapshot);
        QCOMPARE(bool(rig.adapter->imageFor(gameId, "boxart")), shown);
        // The address stays as the manifest gave it, so "/t/g1" is still relative here and has not
        // been joined to the server's address.
        if (shown)
            QCOMPARE(rig.adapter->imageFor(gameId, "boxart")->source->address, QUrl(url));
        QCOMPARE(snapshot->generation, std::optional<QString>("gen-1"));
        QCOMPARE(rig.notified, 1);
        // A manifest without generation gives none.
        QCOMPARE(rig.refresh(GameArtworkManifest{})->generation, std::nullopt);
    }

    void refreshDelay_data()
    {
        // The delay is the smallest positive number of seconds, raised to at least five. Retry 5
        // and refresh 30 give 5000 ms; retry 0 is passed over, so refresh 30 gives 30000 ms; retry
        // 1 would be 1000 ms and is lifted to 5000 ms; 0 and -3 leave nothing to wait for.
        QTest::addColumn<qint64>("retry");
        QTest::addColumn<qint64>("refresh");
        QTest::addColumn<int>("expectedMs"); // 0: no refresh
        QTest::newRow("smallest wins") << qint64(5) << qint64(30) << 5000;
        QTest::newRow("refresh only") << qint64(0) << qint64(30) << 30000;
        QTest::newRow("none positive") << qint64(0) << qint64(-3) << 0;
        QTest::newRow("never sooner than 5 s") << qint64(1) << qint64(0) << 5000;
    }
    void refreshDelay()
    {
        QFETCH(qint64, retry);
        QFETCH(qint64, refresh);
        QFETCH(int, expectedMs);
        ManifestRig rig;
        rig.refresh(GameArtworkManifest{"gen-1", {entry("g1", described("pending", {}, {}, retry, refresh))}});
        QCOMPARE(rig.api->manifests.size(), 1);
        if (expectedMs == 0) {
            // An hour on the fake clock goes by without a request, so a manifest without a
            // positive delay sets no timer at all.
            rig.clock->advance(3'600'000);
            QCOMPARE(rig.api->manifests.size(), 1);
            return;
        }
        // Stopping one millisecond short and then taking the last step pins the delay exactly: at
        // 4999 ms there is still one request, at 5000 ms there are two.
        rig.clock->advance(expectedMs - 1);
        QCOMPARE(rig.api->manifests.size(), 1);
        rig.clock->advance(1);
        QCOMPARE(rig.api->manifests.size(), 2);
        // The known generation goes along; a 304 keeps the snapshot, tells
        // no listener and polls again after the same delay.
        QCOMPARE(rig.api->manifests.last()->generation, std::optional<QString>("gen-1"));
        const auto before = rig.adapter->currentSnapshot();
        rig.api->unchanged();
        // The refresh goes on in its coroutine after the answer, so the test waits until the next
        // timer is on the clock. Moving the clock before that would advance past a timer that had
        // not been set yet.
        QTRY_COMPARE(rig.clock->pending(), 1);
        QCOMPARE(rig.adapter->currentSnapshot(), before);
        QCOMPARE(rig.notified, 1);
        rig.clock->advance(expectedMs);
        QCOMPARE(rig.api->manifests.size(), 3);
    }

    // Two refreshes overlap and the older one is answered first, so its manifest arrives while
    // nothing newer has been applied. It must be dropped all the same, because what counts is
    // which refresh was asked last, not which answer came first.
    void newerRefreshWins()
    {
        ManifestRig rig;
        auto first = rig.adapter->refreshSystem("lib", "nes");
        auto second = rig.adapter->refreshSystem("lib", "nes");
        QCOMPARE(rig.api->manifests.size(), 2);
        rig.api->manifests[0]->answer->setValue(GameArtworkManifest{"old", {entry("g1", described("thumbnailReady", "/old"))}});
        rig.api->manifests[1]->answer->setValue(GameArtworkManifest{"new", {entry("g1", described("thumbnailReady", "/new"))}});
        // The overtaken refresh still finishes without an error, but its snapshot has no
        // generation: "old" was not applied even for its own caller.
        QCOMPARE(awaitTask(std::move(first))->generation, std::nullopt);
        QCOMPARE(awaitTask(std::move(second))->generation, std::optional<QString>("new"));
        QCOMPARE(rig.adapter->currentSnapshot()->generation, std::optional<QString>("new"));
    }

    void gateClosingAbortsAndReopeningRefreshes()
    {
        ManifestRig rig;
        rig.refresh(pendingManifest());
        // Left open on purpose. Closing the gate has to end this request, and the cancel reaches
        // it because the adapter cancels with the same key it asked with.
        auto open = rig.adapter->refreshSystem("lib", "nes");
        rig.gate->setGameplayActive(true);
        QVERIFY(rig.api->cancelled.contains(rig.adapter->manifestRequestKey()));
        // Aborted quietly: the snapshot it had.
        QCOMPARE(awaitTask(std::move(open))->generation, std::optional<QString>("gen-1"));
        QCOMPARE(rig.api->manifests.size(), 2);
        // Opening the gate sets a zero-delay timer instead of asking inside the gate's own call.
        // The count therefore stays at two until the clock is advanced, even by 0 ms.
        rig.gate->setGameplayActive(false);
        QCOMPARE(rig.api->manifests.size(), 2);
        rig.clock->advance(0);
        QCOMPARE(rig.api->manifests.size(), 3);
        // Covered: the gate opening again asks nothing.
        rig.api->unchanged();
        rig.adapter->onRouteCovered();
        rig.gate->setGameplayActive(true);
        rig.gate->setGameplayActive(false);
        rig.clock->advance(0);
        QCOMPARE(rig.api->manifests.size(), 3);
        // Coming back on top asks again by itself, through the same kind of zero-delay timer,
        // which makes up for the opening that was passed over while covered.
        rig.adapter->onRouteReentered();
        rig.clock->advance(0);
        QCOMPARE(rig.api->manifests.size(), 4);
        // Settles the last open request, so that no refresh is left suspended when the rig is torn
        // down.
        rig.api->unchanged();
    }

    void failedImageRetriesOnce()
    {
        ManifestRig rig;
        rig.refresh(pendingManifest());
        QVERIFY(rig.adapter->imageFor("g3", "boxart"));
        rig.adapter->reportImageFailure("g3", 500, "boxart");
        QVERIFY(!rig.adapter->imageFor("g3", "boxart"));
        // The first notification came from the manifest, the second from hiding the failed image;
        // the third, below, comes when the retry shows it again.
        QCOMPARE(rig.notified, 2);
        // The retry is due 750 ms after the failure: at 749 ms the image is still hidden, and one
        // more millisecond brings it back.
        rig.clock->advance(749);
        QVERIFY(!rig.adapter->imageFor("g3", "boxart"));
        rig.clock->advance(1);
        QVERIFY(rig.adapter->imageFor("g3", "boxart"));
        QCOMPARE(rig.notified, 3);
        // A second failure before it loaded hides it until the screen is on top again.
        rig.adapter->reportImageFailure("g3", 500, "boxart");
        // Far beyond the 750 ms of the first retry, so the image staying hidden means that no
        // second retry was set, not that it is merely late.
        rig.clock->advance(10'000);
        QVERIFY(!rig.adapter->imageFor("g3", "boxart"));
        rig.adapter->onRouteCovered();
        rig.adapter->reportImageFailure("g1", 500, "boxart"); // covered: nothing
        rig.adapter->onRouteReentered();
        QVERIFY(rig.adapter->imageFor("g3", "boxart"));
        // A loaded image gets its retry again.
        rig.adapter->reportImageLoaded("g3", "boxart");
        rig.adapter->reportImageFailure("g3", 500, "boxart");
        rig.clock->advance(750);
        QVERIFY(rig.adapter->imageFor("g3", "boxart"));
        // Coming back on top also scheduled a manifest refresh, which went out when the clock
        // moved by 750 ms. It is answered here so that it does not stay open.
        rig.api->unchanged();
    }

    void onlyTheLastBandIsSent()
    {
        ManifestRig rig;
        rig.refresh(pendingManifest());
        QList<std::shared_ptr<bool>> done;
        for (int band = 1; band <= 3; ++band) {
            done << std::make_shared<bool>(false);
            // The last band names g2 first, unlike the manifest, so the request below can show
            // that the order of the band is kept: g2, then g1, with g3 left out.
            rig.band(band == 3 ? QStringList{"g2", "g3", "g1"} : QStringList{"g1"}, band, done.last());
            rig.clock->advance(50);
        }
        // A newer band releases the older ones: their tasks finish without sending anything, so
        // their callers are not left waiting. The third was submitted 50 ms ago and is still
        // inside its wait.
        QVERIFY(*done[0] && *done[1]);
        QVERIFY(!*done[2]);
        QVERIFY(rig.api->priorities.isEmpty());
        rig.clock->advance(180);
        QTRY_VERIFY(*done[2]);
        QCOMPARE(rig.api->priorities.size(), 1);
        const auto &sent = rig.api->priorities.first();
        QCOMPARE(sent.systemId, QStringLiteral("nes"));
        QCOMPARE(sent.knownGeneration, QStringLiteral("gen-1"));
        QCOMPARE(sent.items.size(), 2); // g3's art is ready already
        QCOMPARE(sent.items[0].gameId, QStringLiteral("g2"));
        // A band without pending games sends nothing.
        auto quiet = std::make_shared<bool>(false);
        rig.band({"g3"}, 4, quiet);
        rig.clock->advance(180);
        QTRY_VERIFY(*quiet);
        QCOMPARE(rig.api->priorities.size(), 1);
    }

    void bandsWithoutHintsOrGeneration()
    {
        // Without hints the submission finishes within the call itself; neither the clock nor the
        // event loop has to move before the flag is true.
        ManifestRig off(false);
        off.refresh(pendingManifest());
        auto done = std::make_shared<bool>(false);
        off.band({"g1"}, 1, done);
        QVERIFY(*done);
        // No manifest has arrived here, so there is no generation a priority request could name.
        // The band is dropped at once and not kept for later, as the advance of a second below
        // confirms.
        ManifestRig early;
        auto beforeManifest = std::make_shared<bool>(false);
        early.band({"g1"}, 1, beforeManifest);
        QVERIFY(*beforeManifest);
        early.clock->advance(1000);
        QVERIFY(off.api->priorities.isEmpty() && early.api->priorities.isEmpty());
    }

    void legacyFailures()
    {
        auto api = std::make_shared<HeldGamesApi>();
        LegacyArtworkAdapter legacy(api);
        int notified = 0;
        legacy.addSnapshotListener([&] { ++notified; });
        // A legacy address contains the library, and the adapter learns that from refreshSystem.
        // Until then it has no image to offer.
        QVERIFY(!legacy.imageFor("g1", "boxart"));
        awaitTask(legacy.refreshSystem("lib", "nes"));
        QVERIFY(api->manifests.isEmpty());
        QCOMPARE(*legacy.imageFor("g1", "boxart")->url, api->thumbUrl("g1", "boxart", "lib"));
        // The status decides how long an image stays hidden. After a 404 it is still hidden when
        // the screen is on top again; after a 500 it is offered once more. Each report tells the
        // listener once.
        legacy.reportImageFailure("g1", 404, "boxart");
        legacy.reportImageFailure("g2", 500, "boxart");
        QCOMPARE(notified, 2);
        QVERIFY(!legacy.imageFor("g1", "boxart") && !legacy.imageFor("g2", "boxart"));
        legacy.onRouteReentered();
        QCOMPARE(notified, 3);
        QVERIFY(!legacy.imageFor("g1", "boxart"));
        QVERIFY(legacy.imageFor("g2", "boxart"));
    }

    void factoryProbesOncePerSignedInClient()
    {
        FakeMediaServer server;
        FakeGamesPlugin plugin(server);
        plugin.setCapabilitiesMissing(true);
        QVERIFY(server.start());
        auto client = std::make_shared<JellyfinMediaServerClient>(server.baseUrl(),
                                                                  DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"});
        client->setAccessToken(server.issueToken(server.demoUserId()));
        client->setUserId(server.demoUserId());
        auto clock = std::make_shared<FakeClock>();
        auto factory = RetroArtworkDataSourceFactory::create(clock);
        auto gate = RetroArtworkActivityGate::create();
        auto transport = RetroArtworkTransport::forServer(gate, std::make_shared<tarvo::test::MemoryArtworkCache>(), *client);
        // Counts probes from the server's own request log, so an answer the factory remembers adds
        // nothing to the number.
        auto probes = [&] {
            int n = 0;
            for (const auto &r : server.http().requests())
                n += r.path.endsWith(QLatin1String("/ArtworkCapabilities"));
            return n;
        };
        auto first = awaitTask(factory->create(gate, client, transport));
        auto second = awaitTask(factory->create(gate, client, transport));
        QCOMPARE(first->protocol(), RetroArtworkProtocol::legacy);
        QCOMPARE(second->protocol(), RetroArtworkProtocol::legacy);
        QCOMPARE(probes(), 1);
        // Sharing one probe does not mean sharing one source: each create() gives a source of its
        // own, and the factory counts both.
        QCOMPARE(factory->activeSources(), 2);
        // A new token is a new sign-in: probed again, now with the manifest service.
        plugin.setCapabilitiesMissing(false);
        client->setAccessToken(server.issueToken(server.demoUserId()));
        auto third = awaitTask(factory->create(gate, client, transport));
        QCOMPARE(probes(), 2);
        QCOMPARE(third->protocol(), RetroArtworkProtocol::manifest);
        // Resumed: the failed legacy thumbnails are tried again; disposed ones are not told.
        int notified = 0;
        // Two notifications are expected below, one for the failure and one for the resume; the
        // legacy refresh in between tells nobody.
        first->addSnapshotListener([&] { ++notified; });
        awaitTask(first->refreshSystem("lib", "nes"));
        first->reportImageFailure("g1", 500, "boxart");
        // Three sources exist at this point, so disposing one takes the count to two and also
        // leaves it out of the resume that follows.
        second->dispose();
        QCOMPARE(factory->activeSources(), 2);
        factory->notifyAppResumed();
        QCOMPARE(notified, 2);
        QVERIFY(first->imageFor("g1", "boxart"));
        first->dispose();
        third->dispose();
        QCOMPARE(factory->activeSources(), 0);
        factory->notifyAppResumed();
        // One transport serves all three sources, so it is disposed once, after the last of them.
        transport->dispose();
    }
};

// A class with Q_OBJECT defined in a .cpp file needs moc's output included after it, as below;
// without that include its meta-object would be missing at link time.
TARVO_TEST_GUILESS_MAIN(TestRetroArtworkSources)
#include "test_retro_artwork_sources.moc"
