// Shuffle pressed on a folder-like page: the queue is made while the page
// stays; an empty one is told and opens nothing, and the queue's kind picks
// the player (every entry audio: the audio player; anything else: the video
// player).
#include "app/adapters/manager_launch_target.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/detail_play_start.h"

#include "await_task.h"
#include "playback_rig.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class TestDetailShuffleStart : public QObject {
    Q_OBJECT

private slots:
    void shuffleOpensThePlayerOfItsQueue_data()
    {
        QTest::addColumn<QStringList>("types"); // of the folder's children
        QTest::addColumn<QString>("player");   // empty: nothing opens
        QTest::newRow("empty folder") << QStringList{} << QString();
        QTest::newRow("episodes and tracks") << QStringList{"Audio", "Episode"} << QStringLiteral("/player/video");
        QTest::newRow("tracks only") << QStringList{"Audio", "Audio"} << QStringLiteral("/player/audio");
    }
    void shuffleOpensThePlayerOfItsQueue()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, player);
        Rig rig(FakeFlavour::jellyfin);
        json items = json::array({{{"Id", "fold"}, {"Name", "Fold"}, {"Type", "Folder"}, {"IsFolder", true}}});
        for (int i = 0; i < types.size(); ++i)
            items.push_back({{"Id", QStringLiteral("c%1").arg(i).toStdString()}, {"Name", "C"},
                             {"Type", types[i].toStdString()},
                             {"MediaType", types[i] == u"Audio" ? "Audio" : "Video"}, {"ParentId", "fold"}});
        rig.server.putItems(items);
        const std::shared_ptr<PlaybackManager> manager(rig.manager.get(), [](PlaybackManager *) {});
        AppRouter router;
        NavigationEnvironment environment;
        environment.currentUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        router.setEnvironment(environment);
        router.go(QStringLiteral("/home"));
        RoutePage *page = router.push(Destinations::item(QStringLiteral("fold")));
        QStringList told;
        QStringList locations;
        QObject::connect(&router, &AppRouter::changed, &router,
                         [&router, &locations] { locations << router.location().section(u'?', 0, 0); });
        DetailPlaybackStarter::Collaborators c;
        c.manager = manager;
        c.playStart = std::make_shared<PlayStartService>(manager);
        c.launchTarget = std::make_shared<ManagerLaunchTarget>(manager);
        c.router = &router;
        c.clientFor = [&rig](const QString &) { return rig.client; };
        c.showMessage = [&told](const QString &text) { told << text; };
        DetailPlaybackStarter starter(std::move(c));

        DetailPlayRequest request;
        request.mode = DetailPlayMode::shuffle;
        QCoro::Task<void> start =
            starter.play(page, AggregatedItem(QStringLiteral("fold"), rig.server.serverId(),
                                              json{{"Type", "Folder"}, {"Id", "fold"}}),
                         request);
        if (player.isEmpty()) {
            awaitTask(std::move(start));
            QCOMPARE(told, QStringList{QStringLiteral("No items found")});
            QCOMPARE(router.currentPage(), page);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(locations.contains(player), 10000);
        QVERIFY(told.isEmpty());
        QVERIFY(!locations.contains(player == u"/player/audio" ? QStringLiteral("/player/video")
                                                                : QStringLiteral("/player/audio")));
        while (router.currentPage() != page && router.canPop())
            router.pop();
        awaitTask(std::move(start));
    }
};

TARVO_TEST_MAIN(TestDetailShuffleStart)
#include "test_detail_shuffle_start.moc"
