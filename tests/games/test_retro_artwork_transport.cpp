// The retro artwork transport: joined requests, stale and replaced revisions,
// newest first within ten transfers, the gate, cancelAll and dispose, the
// token-free identity of an address; and against the loopback fake plugin
// the server's authorization and the refusal of any other origin.

#include "data/games/retro_artwork_disk_cache.h"
#include "data/games/retro_artwork_transport.h"

#include "fakes/await_task.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"
#include "memory_artwork_cache.h"
#include <server_core/device_info.h>
#include "test_registry.h"

#include <server_core/errors.h>
#include <server_core/models/games.h>
#include <server_core/shared_outcome.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using tarvo::test::awaitTask;

namespace retro_transport_test {

// Every request waits until the test answers it; a cancelled signal ends it.
class HeldHttpClient : public RetroArtworkHttpClient {
public:
    // One download held open. The transport's coroutine and the test share the outcome; the test
    // settles it through answer(), or the cancellation signal does.
    struct Request {
        QUrl address;
        std::shared_ptr<SharedOutcome<QByteArray>> answer = std::make_shared<SharedOutcome<QByteArray>>();
    };
    // Finished requests stay on the list, so an index keeps meaning the same download and the size
    // counts all that ever reached the client. A load that was cancelled while queued does not
    // appear here.
    QList<std::shared_ptr<Request>> requests;
    bool closed = false;

    QCoro::Task<QByteArray> getBytes(QUrl address, std::shared_ptr<RetroArtworkCancellationSignal> signal) override
    {
        // Comes before the request is recorded, so a download whose signal is already cancelled
        // throws without adding to the count.
        signal->throwIfCancelled();
        auto request = std::make_shared<Request>();
        request->address = address;
        requests << request;
        // The listener holds the request weakly, so being registered on the signal does not keep
        // it alive. The isDone() check inside leaves an answered request as it is if the cancel
        // comes afterwards.
        std::weak_ptr<Request> weak = request;
        const int listener = signal->addListener([weak] {
            if (auto r = weak.lock(); r && !r->answer->isDone())
                r->answer->setError(std::make_exception_ptr(RetroArtworkCancelledException(std::nullopt)));
        });
        auto answer = request->answer;
        // A cancel makes this wait throw, so the lines below run for an answered request only.
        // They take the listener off again, because its work is over once the bytes are here.
        QByteArray bytes = co_await SharedOutcome<QByteArray>::wait(answer);
        signal->removeListener(listener);
        co_return bytes;
    }
    void close() override { closed = true; }

    void answer(int index, const QByteArray &bytes) { requests.at(index)->answer->setValue(bytes); }
    // Gives the games in the order their downloads started, read from the last segment of the
    // path; path() leaves out the query. An address ending in /lib/Thumb/A?type=boxart gives "A".
    QStringList games() const
    {
        QStringList out;
        for (const auto &r : requests)
            out << r->address.path().section(QLatin1Char('/'), -1);
        return out;
    }
};

// Tests change one argument at a time: another revision of the same game stands for a replaced
// image, another query for the same image under a new token. The address is relative, as a
// manifest may give it.
RetroArtworkSource source(const QString &game, const QString &revision = QStringLiteral("r1"),
                          const QString &query = QStringLiteral("type=boxart&api_key=t1"))
{
    return RetroArtworkSource{QStringLiteral("http://127.0.0.1:8096"), QStringLiteral("lib"), game,
                              QStringLiteral("boxart"), revision, RetroArtworkReadyState::thumbnailReady,
                              QUrl(QStringLiteral("/Velkora/Games/lib/Thumb/%1?%2").arg(game, query))};
}

// A load started now, its result kept for the test.
struct Started {
    // Shared with keepResult, so a copied Started, or a const one, still sees the result appear
    // when the load finishes. An empty optional means that the load is still going on.
    std::shared_ptr<std::optional<RetroArtworkLoadResult>> result = std::make_shared<std::optional<RetroArtworkLoadResult>>();
    bool done() const { return result->has_value(); }
    RetroArtworkLoadOutcome outcome() const { return (*result)->outcome; }
};

// A free function with parameters by value, so the coroutine frame owns the transport, the source
// and the place for the result. The load can then outlast the call that started it.
QCoro::Task<void> keepResult(std::shared_ptr<RetroArtworkTransport> transport, RetroArtworkSource s,
                             std::shared_ptr<std::optional<RetroArtworkLoadResult>> out)
{
    *out = co_await transport->load(std::move(s));
}

// The transport's initialiser uses the gate, the cache and the client, so these three must be
// declared above it; members are initialised in the order of declaration.
struct TransportRig {
    std::shared_ptr<RetroArtworkActivityGate> gate = RetroArtworkActivityGate::create();
    std::shared_ptr<tarvo::test::MemoryArtworkCache> cache = std::make_shared<tarvo::test::MemoryArtworkCache>();
    std::shared_ptr<HeldHttpClient> http = std::make_shared<HeldHttpClient>();
    std::shared_ptr<RetroArtworkTransport> transport = RetroArtworkTransport::create(gate, cache, http);
    std::vector<QCoro::Task<void>> tasks;

    // Returns without waiting for the load, which may not have reached the client yet. This is why
    // the tests wait with QTRY_COMPARE for the requests they expect.
    Started start(const RetroArtworkSource &s)
    {
        Started started;
        tasks.push_back(keepResult(transport, s, started.result));
        return started;
    }
};

} // namespace retro_transport_test
using namespace retro_transport_test;

class TestRetroArtworkTransport : public QObject {
    Q_OBJECT

private slots:
    void equalSourcesShareOneDownloadThenHitTheCache()
    {
        TransportRig rig;
        const Started first = rig.start(source("g1"));
        // The same image under another token is the same source.
        const Started second = rig.start(source("g1", "r1", "api_key=t2&type=boxart"));
        QTRY_COMPARE(rig.http->requests.size(), 1);
        // Both loads hang on one transfer: the second joined the first instead of queueing behind
        // it.
        QCOMPARE(rig.transport->pendingTransfers(), 1);
        rig.http->answer(0, "png");
        QTRY_VERIFY(first.done() && second.done());
        QCOMPARE(first.outcome(), RetroArtworkLoadOutcome::downloaded);
        // A joined load reports how the shared transfer ended, so it is a download too and not a
        // cache hit.
        QCOMPARE(second.outcome(), RetroArtworkLoadOutcome::downloaded);
        QCOMPARE((*second.result)->bytes, std::optional<QByteArray>("png"));
        // The finished download was put into the cache, so a later load of the same source is
        // served from there and the request count stays at one.
        const auto again = awaitTask(rig.transport->load(source("g1")));
        QCOMPARE(again.outcome, RetroArtworkLoadOutcome::cacheHit);
        QCOMPARE(rig.http->requests.size(), 1);
    }

    void identityUrl_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Names that carry a token are dropped without regard to case, and the remaining pairs are
        // put in order. So /x?b=2&a=1 and /x?a=1&b=2 are one image, while another value or another
        // path makes a different one.
        QTest::newRow("token changes") << "/x?type=boxart&api_key=1" << "/x?type=boxart&api_key=2" << true;
        QTest::newRow("every token name, any case") << "/x?ApiKey=1&TOKEN=2&access_token=3&Api_Key=4" << "/x" << true;
        QTest::newRow("order of names") << "/x?b=2&a=1" << "/x?a=1&b=2" << true;
        QTest::newRow("another value") << "/x?type=boxart" << "/x?type=snap" << false;
        QTest::newRow("another path") << "/x?type=boxart" << "/y?type=boxart" << false;
    }
    void identityUrl()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        RetroArtworkSource first = source("g1");
        // Copied from the first, so the address is the one thing in which the two differ, and
        // equality of sources can be checked against the identity alone.
        RetroArtworkSource second = first;
        first.address = QUrl(a);
        second.address = QUrl(b);
        QCOMPARE(first.identityUrl() == second.identityUrl(), same);
        QCOMPARE(first == second, same);
        QVERIFY(!first.identityUrl().contains(QLatin1String("api_key"), Qt::CaseInsensitive));
    }

    void fromDescriptor_data()
    {
        // Three endings are kept apart: a source, no source when the state is not ready or a part
        // is missing, and an exception when an address is present but cannot be parsed.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QString>("expected"); // "none", "source", "format error"
        QTest::newRow("thumbnail") << "thumbnailReady" << "/t/g1" << "r1" << "source";
        QTest::newRow("original") << "originalReady" << "/t/g1" << "r1" << "source";
        QTest::newRow("pending") << "pending" << "/t/g1" << "r1" << "none";
        QTest::newRow("no url") << "thumbnailReady" << "" << "r1" << "none";
        QTest::newRow("no revision") << "thumbnailReady" << "/t/g1" << "" << "none";
        QTest::newRow("malformed url") << "thumbnailReady" << "http://[::1" << "r1" << "format error";
    }
    void fromDescriptor()
    {
        QFETCH(QString, state);
        QFETCH(QString, url);
        QFETCH(QString, revision);
        QFETCH(QString, expected);
        GameArtworkDescriptor descriptor;
        descriptor.state = state;
        if (!url.isEmpty())
            descriptor.url = url;
        if (!revision.isEmpty())
            descriptor.revision = revision;
        try {
            const auto made = RetroArtworkSource::fromDescriptor(descriptor, "g1", "lib", "boxart", "http://h");
            QCOMPARE(made ? QStringLiteral("source") : QStringLiteral("none"), expected);
            if (made)
                QCOMPARE(made->readyState, state == "originalReady" ? RetroArtworkReadyState::originalReady
                                                                    : RetroArtworkReadyState::thumbnailReady);
        } catch (const FormatError &) {
            QCOMPARE(QStringLiteral("format error"), expected);
        }
    }

    void newerRevisionCancelsAndRemovesTheOlder()
    {
        TransportRig rig;
        const Started old = rig.start(source("g1"));
        // Waits until the download is under way, so that adopting r2 has a running transfer to
        // cancel and not merely a queued one.
        QTRY_COMPARE(rig.http->requests.size(), 1);
        // Puts bytes under the key of r1 by hand, since its download has not finished. Without
        // them the check that the older entry is removed would pass on an empty cache.
        rig.cache->held.insert(source("g1").cacheKey().storageKey(), "old bytes");
        rig.transport->adoptSource(source("g1", "r2"));
        QTRY_VERIFY(old.done());
        QCOMPARE(old.outcome(), RetroArtworkLoadOutcome::cancelled);
        QVERIFY(!rig.cache->held.contains(source("g1").cacheKey().storageKey()));
        // The replaced revision is stale now, without cache or network.
        const int reads = rig.cache->reads;
        QCOMPARE(awaitTask(rig.transport->load(source("g1"))).outcome, RetroArtworkLoadOutcome::staleSource);
        QCOMPARE(rig.cache->reads, reads);
        QCOMPARE(rig.http->requests.size(), 1);
    }

    void failedRemovalFailsOneLoadOnly()
    {
        TransportRig rig;
        // Makes r1 the known revision, so that adopting r2 below replaces something and sets off a
        // removal.
        rig.transport->adoptSource(source("g1"));
        rig.cache->failRemoval = true;
        rig.transport->adoptSource(source("g1", "r2"));
        rig.cache->failRemoval = false;
        // The removal failed before anyone waited: its record is gone with it.
        const Started next = rig.start(source("g1", "r2"));
        QTRY_COMPARE(rig.http->requests.size(), 1);
        // No load was waiting for the failed removal, so none has to fail with it: this one goes
        // to the network like any other and ends as downloaded.
        rig.http->answer(0, "new");
        QTRY_VERIFY(next.done());
        QCOMPARE(next.outcome(), RetroArtworkLoadOutcome::downloaded);
    }

    void newestFirstWithinTenTransfers()
    {
        TransportRig rig;
        QList<Started> loads;
        for (int i = 0; i < 10; ++i)
            loads << rig.start(source(QStringLiteral("run%1").arg(i)));
        // All ten places must be taken before the next three start; otherwise one of them could
        // run at once and the queue order would not show.
        QTRY_COMPARE(rig.transport->runningTransfers(), 10);
        for (const char *game : {"A", "B", "C"})
            loads << rig.start(source(game));
        QTRY_COMPARE(rig.transport->pendingTransfers(), 13);
        QCOMPARE(rig.http->requests.size(), 10);
        // One answer frees one place. Waiting for the next request before giving another answer
        // makes the queued loads start one by one, so the list records their order: C, B, A at
        // indexes 10 to 12.
        rig.http->answer(0, "x");
        QTRY_COMPARE(rig.http->requests.size(), 11);
        rig.http->answer(1, "x");
        QTRY_COMPARE(rig.http->requests.size(), 12);
        rig.http->answer(2, "x");
        QTRY_COMPARE(rig.http->requests.size(), 13);
        QCOMPARE(rig.http->games().mid(10), (QStringList{"C", "B", "A"}));
        QVERIFY(rig.transport->runningTransfers() <= 10);
    }

    void gateClosingCancelsQueuedAndRunning()
    {
        TransportRig rig;
        QList<Started> loads;
        // Twelve loads against ten places leave two in the queue, so closing the gate has to end
        // both kinds.
        for (int i = 0; i < 12; ++i)
            loads << rig.start(source(QStringLiteral("g%1").arg(i)));
        QTRY_COMPARE(rig.transport->pendingTransfers(), 12);
        rig.gate->setGameplayActive(true);
        for (const Started &load : loads) {
            QTRY_VERIFY(load.done());
            QCOMPARE(load.outcome(), RetroArtworkLoadOutcome::cancelled);
        }
        // Running transfers hold permits from the gate, and a cancelled one must give its permit
        // back; otherwise the gate would go on counting work that has ended.
        QCOMPARE(rig.gate->outstandingPermits(), 0);
        // With the gate closed a new load is turned away at once as suppressed. It is neither
        // queued for the reopening nor reported as cancelled, and it leaves nothing pending.
        QCOMPARE(awaitTask(rig.transport->load(source("late"))).outcome, RetroArtworkLoadOutcome::suppressed);
        QCOMPARE(rig.transport->pendingTransfers(), 0);
        rig.gate->setGameplayActive(false);
        const Started again = rig.start(source("g0"));
        // Ten earlier requests are still on the list, so the new one is the eleventh. A count of
        // 13 would mean that the two queued loads had reached the client after all.
        QTRY_COMPARE(rig.http->requests.size(), 11);
    }

    void cancelAllThenServeAgainAndDispose()
    {
        TransportRig rig;
        QList<Started> loads;
        for (int i = 0; i < 11; ++i)
            loads << rig.start(source(QStringLiteral("g%1").arg(i)));
        QTRY_COMPARE(rig.transport->pendingTransfers(), 11);
        rig.transport->cancelAll();
        for (const Started &load : loads)
            QTRY_COMPARE(load.outcome(), RetroArtworkLoadOutcome::cancelled);
        const Started again = rig.start(source("g1"));
        // The eleventh load was cancelled in the queue and sent nothing, so the new request is the
        // eleventh on the list and is answered under index 10.
        QTRY_COMPARE(rig.http->requests.size(), 11);
        rig.http->answer(10, "x");
        QTRY_COMPARE(again.outcome(), RetroArtworkLoadOutcome::downloaded);

        // Needs a game not loaded before: g1 is in the cache by now and would finish without a
        // transfer for dispose() to cancel.
        const Started running = rig.start(source("fresh"));
        QTRY_COMPARE(rig.http->requests.size(), 12);
        rig.transport->dispose();
        QVERIFY(rig.http->closed);
        QTRY_COMPARE(running.outcome(), RetroArtworkLoadOutcome::cancelled);
        // The bytes of g1 are cached, yet a disposed transport gives suppressed instead of a cache
        // hit, so the check comes before the cache is asked.
        QCOMPARE(awaitTask(rig.transport->load(source("g1"))).outcome, RetroArtworkLoadOutcome::suppressed);
    }

    void origin_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("same");
        // A relative address has no host of its own and is taken as the server's. An absolute one
        // must agree in scheme, host and port, where upper and lower case in scheme and host do
        // not matter.
        QTest::newRow("relative") << "/Velkora/Games/x" << true;
        QTest::newRow("same, other case") << "HTTP://Media.Local:8096/x" << true;
        QTest::newRow("another host") << "http://other.local:8096/x" << false;
        QTest::newRow("another port") << "http://media.local:8097/x" << false;
        QTest::newRow("another scheme") << "https://media.local:8096/x" << false;
        QTest::newRow("default port stated") << "https://secure.local:443/x" << false;
    }
    void origin()
    {
        QFETCH(QString, address);
        QFETCH(bool, same);
        // The path /jf of the server's address plays no part: /Velkora/Games/x and /x lie outside
        // it and still count as the same origin.
        QCOMPARE(isRetroArtworkOrigin(QUrl("http://media.local:8096/jf"), QUrl(address)), same);
        // An https address without a port means 443, so stating the port changes nothing. In the
        // last row the same address is refused because it is compared with another server.
        QVERIFY(isRetroArtworkOrigin(QUrl("https://secure.local"), QUrl("https://SECURE.local:443/x")));
    }

    void serverDownloadCarriesAuthorizationAndStaysAtHome()
    {
        FakeMediaServer server;
        FakeGamesPlugin plugin(server);
        plugin.seedDemoLibrary();
        QVERIFY(server.start());
        JellyfinMediaServerClient client(server.baseUrl(),
                                         DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"});
        client.setAccessToken(server.issueToken(server.demoUserId()));
        client.setUserId(server.demoUserId());
        const QString gameId = QString::fromStdString(plugin.games().at(0).at("id").get<std::string>());
        auto gate = RetroArtworkActivityGate::create();
        auto transport = RetroArtworkTransport::forServer(gate, std::make_shared<tarvo::test::MemoryArtworkCache>(), client);
        RetroArtworkSource art = source(gameId);
        art.libraryId = QString::fromLatin1(FakeGamesPlugin::kLibraryId);
        // arg() replaces the lowest-numbered marker, here %1, so the %20 of the encoded space
        // stays as it is. A second arg() call on this string would take that %20 for a marker.
        art.address = QUrl(QStringLiteral("/Velkora/Games/retro%20lib/Thumb/%1?type=boxart").arg(gameId));
        const auto result = awaitTask(transport->load(art));
        QCOMPARE(result.outcome, RetroArtworkLoadOutcome::downloaded);
        QVERIFY(!result.bytes->isEmpty());
        const auto &request = server.http().requests().last();
        QByteArray authorization;
        // HTTP header names are case-insensitive, so the comparison is too.
        for (const auto &[name, value] : request.headers) {
            if (name.compare("authorization", Qt::CaseInsensitive) == 0)
                authorization = value;
        }
        // The client's own header: its scheme, its device and the token it holds.
        QVERIFY(authorization.contains("Token="));
        QCOMPARE(authorization, authorizationHeaderOf(client).toUtf8());

        // Taken before the refused load; the same number afterwards shows that nothing was sent to
        // the server for it.
        const int sent = server.http().requests().size();
        // Another game id gives this source a cache key of its own, so the image loaded above
        // cannot answer for it.
        RetroArtworkSource away = art;
        away.gameId = QStringLiteral("elsewhere");
        // Another loopback host on the server's own port: the port matches, so the host is what
        // makes it a foreign origin.
        away.address = QUrl(QStringLiteral("http://127.0.0.2:%1/x.png").arg(QUrl(server.baseUrl()).port()));
        const auto refused = awaitTask(transport->load(away));
        QCOMPARE(refused.outcome, RetroArtworkLoadOutcome::failed);
        // load() does not throw for a refused address; it returns the exception in the result.
        // Rethrowing it is how its type is checked, and an exception of another type would pass
        // this catch and fail the test.
        try {
            std::rethrow_exception(refused.error);
        } catch (const ArgumentError &e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("Retro artwork must be served by the authenticated server"));
        }
        QCOMPARE(server.http().requests().size(), sent);
        transport->dispose();
    }
};

TARVO_TEST_GUILESS_MAIN(TestRetroArtworkTransport)
#include "test_retro_artwork_transport.moc"
