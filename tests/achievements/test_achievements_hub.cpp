// The achievements hub's screen model without a window: a failed load offers
// the retry, which loads the overview once the plugin answers; a newer load
// wins over an older one still waiting.
#include "ui/screens/achievements/achievements_hub_screen_model.h"

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"
#include "await_task.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

class TestAchievementsHub : public QObject {
    Q_OBJECT

private slots:
    void failedLoadRetriesIntoTheOverview()
    {
        SignedInFakeServer h(FakeFlavour::jellyfin);
        FakeAchievementsPlugin plugin(h.server);
        auto service = std::make_shared<AchievementsService>(AchievementsService::Collaborators{std::make_shared<FakeClock>(), {}});
        auto poller = std::make_shared<AchievementsPoller>(service);
        AchievementsScreenServices services(nullptr);
        services.achievements = service;
        services.poller = poller;
        std::shared_ptr<MediaServerClient> client;
        services.activeClient = [&client] { return client; };

        AchievementsHubScreenModel hub;
        hub.setServices(&services);
        // Signed out: nothing to ask.
        QTRY_VERIFY(!hub.loading());
        QVERIFY(hub.failed());
        // The plugin knows nothing of the user yet.
        client = h.client;
        hub.retry();
        QVERIFY(hub.loading());
        QTRY_VERIFY(!hub.loading());
        QVERIFY(hub.failed());
        QCOMPARE(h.count(QStringLiteral("/Plugins/Plaudex/users/[^/]+/summary$")), 1);

        plugin.seedDemo();
        const std::shared_ptr<FakeHold> hold = h.server.http().hold("GET", QStringLiteral("/summary$"), 1);
        hub.reload(); // held
        QTRY_COMPARE(hold->arrived(), 1);
        hub.reload(); // answers first
        QTRY_VERIFY(!hub.failed());
        // The shop catalogue was read (empty) before the plugin knew the
        // user and is kept: no custom title, the tier's name.
        QCOMPARE(hub.rankTitle(), QStringLiteral("Silver Screen"));
        QCOMPARE(hub.score(), 420);
        QCOMPARE(hub.rankNextLine(), QStringLiteral("180 points to Gold Reel"));
        QCOMPARE(hub.badgesUnlocked(), 4);
        QCOMPARE(hub.badgesTotal(), 9);
        QCOMPARE(hub.currentStreak(), 3);
        QSignalSpy changes(&hub, &AchievementsHubScreenModel::changed);
        hold->releaseAll();
        const auto heldAnswered = [&h] {
            const QList<FakeRequest> summaries = h.requests(QStringLiteral("/summary$"));
            return std::all_of(summaries.begin(), summaries.end(), [](const FakeRequest &r) { return r.answeredStatus != 0; });
        };
        QTRY_VERIFY(heldAnswered());
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
        QVERIFY(!hub.failed());
    }
};

TARVO_TEST_MAIN(TestAchievementsHub)
#include "test_achievements_hub.moc"
