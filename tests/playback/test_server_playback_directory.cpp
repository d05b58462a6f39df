// The directory from a server to its client and its resolver and reporter:
// a server's pair is made when the client factory makes its client, never
// when a start asks for it; a new client of the server gets a pair of its
// own; the end of a session makes the pairs anew for the clients left; and
// an item's client is its server's, else the session's.

#include "auth/services/media_server_client_factory.h"
#include "playback/services/server_playback_directory.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;

namespace {

// A pair's resolver, told apart from another by its address.
class UnusedStreamResolver final : public MediaStreamResolver {
public:
    QCoro::Task<StreamResolutionResult> resolve(QueueEntry, StreamRequest) override { co_return StreamResolutionResult{}; }
};

// Counts the pairs it makes and remembers the clients they were made for.
class CountingPairMaker final : public ServerStreamPairMaker {
public:
    ServerStreamPair makePair(std::shared_ptr<MediaServerClient> client, const QString &serverId) override
    {
        made.append({serverId, client});
        return ServerStreamPair{std::make_shared<UnusedStreamResolver>(), nullptr};
    }
    QList<std::pair<QString, std::shared_ptr<MediaServerClient>>> made;
};

std::shared_ptr<MediaServerClientFactory> clientFactory()
{
    return std::make_shared<MediaServerClientFactory>(
        DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"},
        [](ServerType, const QString &baseUrl, const DeviceInfo &device, const QByteArray &) {
            return std::make_shared<JellyfinMediaServerClient>(baseUrl, device);
        });
}

} // namespace

class TestServerPlaybackDirectory : public QObject {
    Q_OBJECT

private slots:
    void pairsAreMadeWhenClientsAre()
    {
        const auto clients = clientFactory();
        // A client made before the directory listens gets its pair too.
        const auto first = clients->getClient(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("s1"),
                                              ServerType::jellyfin);
        const auto maker = std::make_shared<CountingPairMaker>();
        const auto directory = std::make_shared<ServerPlaybackDirectory>(clients, maker);
        ServerPlaybackDirectory::listen(directory);
        QCOMPARE(maker->made.size(), 1);
        const auto second = clients->getClient(QStringLiteral("http://127.0.0.1:2"), QStringLiteral("s2"),
                                               ServerType::jellyfin);
        QCOMPARE(maker->made.size(), 2);
        QCOMPARE(maker->made.last().first, QStringLiteral("s2"));
        QCOMPARE(maker->made.last().second, second);

        // Starts only look the pairs up, the session's too.
        const std::optional<ServerStreamPair> pair = directory->pairFor(QStringLiteral("s2"));
        QVERIFY(pair);
        QCOMPARE(directory->pairFor(QStringLiteral("s2"))->resolver, pair->resolver);
        QCOMPARE(directory->activate(first).resolver, directory->pairFor(QStringLiteral("s1"))->resolver);
        QVERIFY(!directory->pairFor(QStringLiteral("unknown")));
        QCOMPARE(maker->made.size(), 2);

        // A new client of a server gets a pair of its own.
        clients->removeClient(QStringLiteral("s2"));
        // The one client left answers for any server an item names (a link
        // may name its server by the server's own id).
        QCOMPARE(directory->pairFor(QStringLiteral("s2"))->resolver, directory->pairFor(QStringLiteral("s1"))->resolver);
        const auto again = clients->getClient(QStringLiteral("http://127.0.0.1:2"), QStringLiteral("s2"),
                                              ServerType::jellyfin);
        QCOMPARE(maker->made.size(), 3);
        QVERIFY(directory->pairFor(QStringLiteral("s2"))->resolver != pair->resolver);

        // The session ended: the clients left get new pairs at once.
        const std::shared_ptr<MediaStreamResolver> before = directory->pairFor(QStringLiteral("s2"))->resolver;
        clients->removeClient(QStringLiteral("s1"));
        directory->forget();
        QCOMPARE(maker->made.size(), 4);
        QCOMPARE(maker->made.last().second, again);
        QVERIFY(directory->pairFor(QStringLiteral("s2"))->resolver != before);
        QCOMPARE(maker->made.size(), 4);
    }

    void clientOfAnItem_data()
    {
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("expected"); // the server whose client answers; empty for none

        QTest::newRow("its server's") << QStringLiteral("s2") << true << QStringLiteral("s2");
        QTest::newRow("no server: the session's") << QString() << true << QStringLiteral("s1");
        QTest::newRow("an unknown server: none, never the session's") << QStringLiteral("gone") << true << QString();
        QTest::newRow("its server's, nobody signed in") << QStringLiteral("s2") << false << QStringLiteral("s2");
        QTest::newRow("no server, nobody signed in") << QString() << false << QString();
    }
    void clientOfAnItem()
    {
        QFETCH(QString, serverId);
        QFETCH(bool, signedIn);
        QFETCH(QString, expected);
        const auto clients = clientFactory();
        const auto directory = std::make_shared<ServerPlaybackDirectory>(clients, std::make_shared<CountingPairMaker>());
        ServerPlaybackDirectory::listen(directory);
        const auto first = clients->getClient(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("s1"),
                                              ServerType::jellyfin);
        const auto second = clients->getClient(QStringLiteral("http://127.0.0.1:2"), QStringLiteral("s2"),
                                               ServerType::jellyfin);
        if (signedIn)
            directory->activate(first);
        const std::shared_ptr<MediaServerClient> client = directory->clientFor(serverId);
        QCOMPARE(client, expected.isEmpty() ? nullptr : clients->getClientIfExists(expected));
    }
};

TARVO_TEST_GUILESS_MAIN(TestServerPlaybackDirectory)
#include "test_server_playback_directory.moc"
