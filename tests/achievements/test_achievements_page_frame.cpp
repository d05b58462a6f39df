// The loading frame every achievements page's model shares, without a window:
// the loading flag from creation to the end of the first load, no request
// without a client, retry showing the loading state again, a newer load
// winning over an older one still waiting, a model gone during its load, a
// model made in QML loading once its properties are set, and failed writes
// turned into reports.
#include "ui/screens/achievements/achievements_page_model.h"

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A page that shows the user's rank name.
class RankPage : public AchievementsPageModel {
public:
    using AchievementsPageModel::AchievementsPageModel;
    using AchievementsPageModel::reportWrite;

    std::optional<QString> rank;
    int stores = 0;
    int clears = 0;

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override
    {
        const std::optional<AchievementsOverview> overview = co_await service->loadOverview(std::move(client));
        if (!ticket)
            co_return;
        ++stores;
        rank = overview && overview->rank ? std::optional<QString>(overview->rank->tier.name) : std::nullopt;
    }
    void clearResults() override
    {
        ++clears;
        rank.reset();
    }
};

struct FrameRig {
    SignedInFakeServer h{FakeFlavour::jellyfin};
    FakeAchievementsPlugin plugin{h.server};
    std::shared_ptr<AchievementsService> service =
        std::make_shared<AchievementsService>(AchievementsService::Collaborators{std::make_shared<FakeClock>(), {}});
    std::shared_ptr<AchievementsPoller> poller = std::make_shared<AchievementsPoller>(service);
    AchievementsScreenServices services{nullptr};
    std::shared_ptr<MediaServerClient> client;

    FrameRig()
    {
        services.achievements = service;
        services.poller = poller;
        services.activeClient = [this] { return client; };
    }
    int summaries() { return h.count(QStringLiteral("/Plugins/Plaudex/users/[^/]+/summary$")); }
};

} // namespace

class TestAchievementsPageFrame : public QObject {
    Q_OBJECT

private slots:
    void firstLoadEndsTheLoadingState_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("seeded");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("rank");
        QTest::newRow("signed out: no request, empty form") << false << true << 0 << QString();
        QTest::newRow("plugin knows nothing of the user") << true << false << 1 << QString();
        QTest::newRow("overview arrives") << true << true << 1 << QStringLiteral("Silver Screen");
    }
    void firstLoadEndsTheLoadingState()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, seeded);
        QFETCH(int, requests);
        QFETCH(QString, rank);
        FrameRig rig;
        if (seeded)
            rig.plugin.seedDemo();
        if (signedIn)
            rig.client = rig.h.client;
        RankPage page;
        QVERIFY(page.loading());
        QSignalSpy loading(&page, &AchievementsPageModel::loadingChanged);
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QCOMPARE(loading.count(), 1);
        QCOMPARE(rig.summaries(), requests);
        QCOMPARE(page.rank.value_or(QString()), rank);
        QCOMPARE(page.clears, signedIn ? 0 : 1);
    }

    // Retry shows the loading state until the new result is in; a reload
    // keeps what is shown and never touches the flag.
    void retryShowsLoadingAgainReloadDoesNot()
    {
        FrameRig rig;
        rig.plugin.seedDemo();
        rig.client = rig.h.client;
        RankPage page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QSignalSpy loading(&page, &AchievementsPageModel::loadingChanged);
        page.reload();
        QTRY_COMPARE(page.stores, 2);
        QCOMPARE(loading.count(), 0);
        page.retry();
        QVERIFY(page.loading());
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.stores, 3);
        QCOMPARE(page.rank.value_or(QString()), QStringLiteral("Silver Screen"));
    }

    // An older load answered after a newer one stores nothing.
    void newerLoadWins()
    {
        FrameRig rig;
        rig.plugin.seedDemo();
        rig.client = rig.h.client;
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/summary$"), 1);
        RankPage page;
        page.setServices(&rig.services); // held
        QTRY_COMPARE(hold->arrived(), 1);
        page.reload(); // answers first
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.stores, 1);
        hold->releaseAll();
        QTRY_VERIFY(rig.h.requests(QStringLiteral("/summary$")).first().answeredStatus != 0);
        QTRY_COMPARE(rig.summaries(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(page.stores, 1);
    }

    // A page closed while its load waits: the late answer touches nothing.
    void pageGoneDuringItsLoad()
    {
        FrameRig rig;
        rig.plugin.seedDemo();
        rig.client = rig.h.client;
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/summary$"), 1);
        auto page = std::make_unique<RankPage>();
        page->setServices(&rig.services);
        QTRY_COMPARE(hold->arrived(), 1);
        page.reset();
        hold->releaseAll();
        QTRY_VERIFY(rig.h.requests(QStringLiteral("/summary$")).first().answeredStatus != 0);
        QCoreApplication::processEvents();
    }

    // Made in QML: the services given before the page's own properties load
    // nothing until the component is complete, then load once.
    void madeInQmlLoadsOnceComplete()
    {
        FrameRig rig;
        rig.plugin.seedDemo();
        rig.client = rig.h.client;
        RankPage page;
        page.classBegin();
        page.setServices(&rig.services);
        QCoreApplication::processEvents();
        QCOMPARE(rig.summaries(), 0);
        page.componentComplete();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(rig.summaries(), 1);
        QCOMPARE(page.stores, 1);
    }

    void failedWritesAreReported_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<int>("reports");
        QTest::addColumn<QString>("reported");
        QTest::newRow("success says nothing") << true << std::optional<QString>(QStringLiteral("ignored")) << 0 << QString();
        QTest::newRow("the plugin's text") << false << std::optional<QString>(QStringLiteral("Not friends")) << 1
                                           << QStringLiteral("Not friends");
        QTest::newRow("no text: the general fallback") << false << std::optional<QString>() << 1 << QString();
    }
    void failedWritesAreReported()
    {
        QFETCH(bool, ok);
        QFETCH(std::optional<QString>, message);
        QFETCH(int, reports);
        QFETCH(QString, reported);
        RankPage page;
        QSignalSpy failed(&page, &AchievementsPageModel::writeFailed);
        SocialWrite<> write;
        write.ok = ok;
        write.message = message;
        QCOMPARE(page.reportWrite(write), ok);
        QCOMPARE(failed.count(), reports);
        if (reports)
            QCOMPARE(failed.first().first().toString(), reported);
    }
};

TARVO_TEST_MAIN(TestAchievementsPageFrame)
#include "test_achievements_page_frame.moc"
