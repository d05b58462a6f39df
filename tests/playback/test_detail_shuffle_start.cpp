// Shuffle pressed on a folder-like page: the queue is made while the page
// stays; an empty one is told and opens nothing, and the queue's kind picks
// the player (every entry audio: the audio player; anything else: the video
// player).
#include "await_task.h"
#include "detail_start_rig.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

// Runs one shuffle start per data row against a folder on the fake server and checks which player
// route the router passes through. The slot fills the server with the folder and its children,
// records the locations the router reports, starts the shuffle from the rig's page, and closes
// whatever player opened so that the start can finish. An empty player name in a row stands for
// the case in which the page stays and a message is told.
class TestDetailShuffleStart : public QObject {
    Q_OBJECT

private slots:
    void shuffleOpensThePlayerOfItsQueue_data()
    {
        QTest::addColumn<QStringList>("types"); // of the folder's children
        QTest::addColumn<QString>("player");   // empty: nothing opens
        QTest::newRow("empty folder") << QStringList{} << QString();
        // The audio entry stands first, so a choice made from the first entry alone would give the
        // audio player and fail this row.
        QTest::newRow("episodes and tracks") << QStringList{"Audio", "Episode"} << QStringLiteral("/player/video");
        QTest::newRow("tracks only") << QStringList{"Audio", "Audio"} << QStringLiteral("/player/audio");
    }
    void shuffleOpensThePlayerOfItsQueue()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, player);
        DetailStartRig shuffleRig(QStringLiteral("fold"));
        Rig &rig = shuffleRig.rig;
        json items = json::array({{{"Id", "fold"}, {"Name", "Fold"}, {"Type", "Folder"}, {"IsFolder", true}}});
        for (int i = 0; i < types.size(); ++i)
            items.push_back({{"Id", QStringLiteral("c%1").arg(i).toStdString()}, {"Name", "C"},
                             {"Type", types[i].toStdString()},
                             {"MediaType", types[i] == u"Audio" ? "Audio" : "Video"}, {"ParentId", "fold"}});
        rig.server.putItems(items);
        AppRouter &router = shuffleRig.router;
        RoutePage *page = shuffleRig.page;
        const QStringList &told = shuffleRig.told;
        QStringList locations;
        // Connected before the start so that no change is missed. The query is cut off because the
        // rows hold bare paths.
        QObject::connect(&router, &AppRouter::changed, &router,
                         [&router, &locations] { locations << router.location().section(u'?', 0, 0); });
        DetailPlayLauncher &starter = *shuffleRig.starter;

        DetailPlayRequest request;
        request.mode = DetailPlayMode::Shuffle;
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
        // The player is left before the start is awaited, since the start can last as long as the
        // player is open. canPop ends the loop if the page is never reached.
        while (router.currentPage() != page && router.canPop())
            router.pop();
        awaitTask(std::move(start));
    }
};

TARVO_TEST_MAIN(TestDetailShuffleStart)
#include "test_detail_shuffle_start.moc"
