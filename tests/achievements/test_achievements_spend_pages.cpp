// The loadout, shop and appearance pages' screen models against the loopback
// fake plugin: what each shows after its load, which rows offer a write, the
// busy flag that allows one write at a time, the page's own copy after a
// successful write, the notice of a refused or failed one, and pages closed
// while their answer is on the way.
#include "ui/screens/achievements/loadout_screen_models.h"

#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_clock.h"
#include "l10n/app_localizations.h"
#include "signed_in_server.h"
#include "test_registry.h"
#include "ui/screens/achievements/achievements_hub_screen_model.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

struct SpendRig {
    SignedInFakeServer h{FakeFlavour::jellyfin};
    FakeAchievementsPlugin plugin{h.server};
    std::shared_ptr<AchievementsService> service =
        std::make_shared<AchievementsService>(AchievementsService::Collaborators{std::make_shared<FakeClock>(), {}});
    std::shared_ptr<AchievementsPoller> poller = std::make_shared<AchievementsPoller>(service);
    AchievementsScreenServices services{nullptr};
    std::shared_ptr<MediaServerClient> client = h.client;

    SpendRig()
    {
        plugin.seedDemo();
        plugin.seedSpendingAndStats();
        services.achievements = service;
        services.poller = poller;
        services.activeClient = [this] { return client; };
    }
    int count(const QString &route, const QByteArray &method = {}) const
    {
        return h.count(QStringLiteral("^/Plugins/Plaudex/") + route + QLatin1Char('$'), method);
    }
    void fail(const QByteArray &method, const QString &route, const FakeResponse &response)
    {
        h.server.http().addFault(method, QStringLiteral("^/Plugins/Plaudex/") + route + QLatin1Char('$'), response);
    }
};

QVariant spendRole(RecordListModelBase *model, int row, const char *name) { return model->get(row).value(QLatin1String(name)); }

QStringList spendColumn(RecordListModelBase *model, const char *name)
{
    QStringList out;
    for (int i = 0; i < model->count(); ++i)
        out << spendRole(model, i, name).toString();
    return out;
}

// A plugin answer: 204 without body, else JSON with the message when one is given.
FakeResponse answerOf(int status, const QString &message)
{
    if (status == 204)
        return FakeResponse::empty(204);
    return FakeResponse::json(message.isEmpty() ? json::object() : json{{"Message", message.toStdString()}}, status);
}

int spendRowOf(RecordListModelBase *model, const char *name, const QString &value)
{
    return int(spendColumn(model, name).indexOf(value));
}

} // namespace

class TestAchievementsSpendPages : public QObject {
    Q_OBJECT

private slots:
    // The rows in the server's order, with the table's names (a type outside
    // it shows itself, without description), and the use only where one is held.
    void loadoutShowsTheInventory()
    {
        SpendRig rig;
        rig.plugin.powerUps["Inventory"].push_back({{"Type", "xpboost"}, {"Icon", "star"}, {"Count", 4}});
        LoadoutScreenModel page;
        QVERIFY(page.loading());
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.loaded());
        QCOMPARE(page.scoreBank(), 260);
        RecordListModelBase *rows = page.powerUps();
        QCOMPARE(spendColumn(rows, "name"), (QStringList{QStringLiteral("XP Boost"), QStringLiteral("Streak Freeze"),
                                                    QStringLiteral("Double Credit"), QStringLiteral("xpboost")}));
        QCOMPARE(spendRole(rows, 3, "description").toString(), QString());
        QVERIFY(!spendRole(rows, 0, "description").toString().isEmpty());
        QCOMPARE(spendColumn(rows, "usable"), (QStringList{QStringLiteral("true"), QStringLiteral("false"),
                                                      QStringLiteral("true"), QStringLiteral("true")}));
        QVERIFY(page.mayUse(0));
        QVERIFY(!page.mayUse(1));
        QVERIFY(!page.mayUse(7));
        // Using the empty slot asks nothing.
        page.use(1);
        QTest::qWait(50);
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/powerups/use/.*"), "POST"), 0);
    }

    // A use runs alone: every use action turns off until the answer, which
    // becomes the shown inventory (the plugin's "Running now." is not shown).
    void usingAPowerUpShowsTheReturnedInventory()
    {
        SpendRig rig;
        LoadoutScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QSignalSpy notices(&page, &LoadoutScreenModel::noticeRequested);
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("POST", QStringLiteral("/powerups/use/"), 1);
        page.use(0);
        QTRY_COMPARE(hold->arrived(), 1);
        QVERIFY(page.busy());
        QCOMPARE(spendColumn(page.powerUps(), "usable"), (QStringList{QStringLiteral("false"), QStringLiteral("false"),
                                                                 QStringLiteral("false")}));
        page.use(2); // refused while busy
        hold->releaseAll();
        QTRY_VERIFY(!page.busy());
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/powerups/use/.*"), "POST"), 1);
        QCOMPARE(rig.h.requests(QStringLiteral("/powerups/use/")).first().path.section(QLatin1Char('/'), -1),
                 QStringLiteral("XpBoost"));
        QCOMPARE(spendRole(page.powerUps(), 0, "count").toInt(), 0);
        QCOMPARE(spendRole(page.powerUps(), 0, "active").toBool(), true);
        QCOMPARE(spendColumn(page.powerUps(), "usable"), (QStringList{QStringLiteral("false"), QStringLiteral("false"),
                                                                 QStringLiteral("true")}));
        QCOMPARE(page.scoreBank(), 260);
        QVERIFY(notices.isEmpty());
    }

    void failedUseSaysWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notice");
        const QString fallback = QStringLiteral("Could not use that power-up.");
        QTest::newRow("refused with words") << 400 << QStringLiteral("Only one can be banked.")
                                            << QStringLiteral("Only one can be banked.");
        QTest::newRow("refused without words") << 400 << QString() << fallback;
        QTest::newRow("server fault") << 500 << QStringLiteral("NullReferenceException") << fallback;
        QTest::newRow("no body") << 204 << QString() << fallback;
    }
    void failedUseSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, notice);
        SpendRig rig;
        rig.fail("POST", QStringLiteral("users/[^/]+/powerups/use/.*"), answerOf(status, message));
        LoadoutScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QSignalSpy notices(&page, &LoadoutScreenModel::noticeRequested);
        page.use(0);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), notice);
        QVERIFY(!page.busy());
        QCOMPARE(spendRole(page.powerUps(), 0, "count").toInt(), 1);
        QVERIFY(page.mayUse(0));
    }

    // Signed out: no request, the load ends at once in the retry form, and
    // nothing may be written; the retry shows the progress again and loads.
    void signedOutLoadsNothingAndRetries()
    {
        SpendRig rig;
        rig.client = nullptr;
        LoadoutScreenModel page;
        page.setServices(&rig.services);
        QVERIFY(!page.loading());
        QVERIFY(!page.loaded());
        QVERIFY(!page.mayWrite());
        QCOMPARE(rig.count(QStringLiteral(".*")), 0);
        rig.client = rig.h.client;
        page.retry();
        QVERIFY(page.loading());
        QTRY_VERIFY(page.loaded());
        QVERIFY(!page.loading());
    }

    // The shop reads its offers and the score bank at once and stays loading
    // until both answered; an offer above the score is shown but not enabled.
    void shopWaitsForBothReads()
    {
        SpendRig rig;
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/powerups$"), 1);
        ShopScreenModel page;
        page.setServices(&rig.services);
        QTRY_COMPARE(hold->arrived(), 1);
        QTRY_COMPARE(rig.count(QStringLiteral("shop/catalog")), 1);
        QTest::qWait(50);
        QVERIFY(page.loading());
        hold->releaseAll();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.score(), 260);
        QVERIFY(!page.empty());
        QCOMPARE(spendColumn(page.offers(), "offerId"),
                 (QStringList{QStringLiteral("p-xp"), QStringLiteral("p-freeze"), QStringLiteral("p-credit")}));
        QCOMPARE(spendColumn(page.offers(), "affordable"),
                 (QStringList{QStringLiteral("true"), QStringLiteral("true"), QStringLiteral("false")}));
        QVERIFY(!page.mayBuy(2));
        page.buy(2);
        QTest::qWait(50);
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/shop/purchase"), "POST"), 0);
    }

    // A failed score read still shows the catalogue, with a score of 0
    // (nothing affordable); a failed catalogue shows the empty shop.
    void shopReadFailures()
    {
        {
            SpendRig rig;
            rig.fail("GET", QStringLiteral("users/[^/]+/powerups"), FakeResponse::text("down", 503));
            ShopScreenModel page;
            page.setServices(&rig.services);
            QTRY_VERIFY(!page.loading());
            QCOMPARE(page.score(), 0);
            QCOMPARE(page.offers()->count(), 3);
            QCOMPARE(spendColumn(page.offers(), "affordable").count(QStringLiteral("true")), 0);
        }
        {
            SpendRig rig;
            rig.fail("GET", QStringLiteral("shop/catalog"), FakeResponse::text("down", 503));
            ShopScreenModel page;
            page.setServices(&rig.services);
            QTRY_VERIFY(!page.loading());
            QVERIFY(page.empty());
            QCOMPARE(page.score(), 260);
        }
    }

    void purchaseOutcomes_data()
    {
        QTest::addColumn<bool>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("notice");
        QTest::newRow("bought, new balance") << false << 200 << QString() << 160 << QString();
        QTest::newRow("bought, no balance") << true << 200 << QStringLiteral("Enjoy.") << 260 << QString();
        QTest::newRow("refused") << true << 400 << QStringLiteral("Not enough points.") << 260
                                 << QStringLiteral("Not enough points.");
        QTest::newRow("failed") << true << 502 << QStringLiteral("Bad gateway") << 260 << QStringLiteral("Could not buy that.");
    }
    // The score follows the answer's balance; the offers are not read again.
    void purchaseOutcomes()
    {
        QFETCH(bool, fault);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, score);
        QFETCH(QString, notice);
        SpendRig rig;
        if (fault)
            rig.fail("POST", QStringLiteral("users/[^/]+/shop/purchase"), answerOf(status, message));
        ShopScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QSignalSpy notices(&page, &ShopScreenModel::noticeRequested);
        QVERIFY(page.mayBuy(0));
        page.buy(0);
        QVERIFY(page.busy());
        QVERIFY(!page.mayBuy(0));
        // While the purchase runs nothing may be bought, but an offer the
        // score covers stays affordable (enabled, its focus kept).
        QCOMPARE(spendColumn(page.offers(), "buyable").count(QStringLiteral("true")), 0);
        QCOMPARE(spendColumn(page.offers(), "affordable").first(), QStringLiteral("true"));
        QTRY_VERIFY(!page.busy());
        QCOMPARE(page.score(), score);
        QCOMPARE(notices.isEmpty() ? QString() : notices.first().first().toString(), notice);
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/powerups"), "GET"), 1);
        QCOMPARE(spendColumn(page.offers(), "affordable").first(), score >= 100 ? QStringLiteral("true") : QStringLiteral("false"));
        if (notice.isEmpty() && score == 160) {
            // The purchase reached the inventory the loadout reads next.
            LoadoutScreenModel loadout;
            loadout.setServices(&rig.services);
            QTRY_VERIFY(loadout.loaded());
            QCOMPARE(spendRole(loadout.powerUps(), 0, "count").toInt(), 2);
            QCOMPARE(loadout.scoreBank(), 160);
        }
    }

    // Wearing: the worn avatar comes off, another held one goes on leaving the
    // title as it was; a milestone is never for sale; titles have their tab.
    void appearanceWearsAndTakesOff()
    {
        SpendRig rig;
        rig.plugin.cosmetics["Owned"].push_back("avatar-owl");
        rig.plugin.cosmetics["EquippedAvatarId"] = "avatar-owl";
        rig.plugin.cosmetics["ScoreBank"] = 5000;
        AppearanceScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(page.loaded() && !page.empty());
        QCOMPARE(page.kind(), AppearanceScreenModel::Avatars);
        RecordListModelBase *rows = page.cosmetics();
        QCOMPARE(spendColumn(rows, "cosmeticId"),
                 (QStringList{QStringLiteral("avatar-owl"), QStringLiteral("avatar-crown"), QStringLiteral("avatar-film")}));
        QCOMPARE(page.equippedId(), QStringLiteral("avatar-owl"));
        const int crown = spendRowOf(rows, "cosmeticId", QStringLiteral("avatar-crown"));
        QVERIFY(!page.mayBuy(crown)); // a milestone, though the bank covers any price
        QVERIFY(!page.mayWear(crown));

        page.wear(spendRowOf(rows, "cosmeticId", QStringLiteral("avatar-owl")));
        QVERIFY(page.busy());
        QTRY_VERIFY(!page.busy());
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/cosmetics/unequip"), "POST"), 1);
        QCOMPARE(page.equippedId(), QString());
        QCOMPARE(page.loadout()->equippedTitleId, std::optional<QString>(QStringLiteral("title-archivist")));

        // The free avatar is held without buying.
        const int film = spendRowOf(rows, "cosmeticId", QStringLiteral("avatar-film"));
        QVERIFY(page.mayWear(film));
        page.wear(film);
        QTRY_VERIFY(!page.busy());
        QCOMPARE(page.equippedId(), QStringLiteral("avatar-film"));
        QCOMPARE(page.loadout()->equippedTitleId, std::optional<QString>(QStringLiteral("title-archivist")));
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/cosmetics/equip"), "POST"), 1);

        page.selectKind(1);
        QCOMPARE(page.kind(), AppearanceScreenModel::Titles);
        QCOMPARE(spendColumn(rows, "cosmeticId"), (QStringList{QStringLiteral("title-archivist"), QStringLiteral("title-owl")}));
        QCOMPARE(page.equippedId(), QStringLiteral("title-archivist"));
        QCOMPARE(page.scoreBank(), 5000);
    }

    // Buying a title: owned from now on with the answer's balance (or the
    // shown bank when none came); a refused wear says the plugin's words.
    void appearanceBuysAndReportsFailures()
    {
        SpendRig rig;
        AppearanceScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        page.selectKind(AppearanceScreenModel::Titles);
        RecordListModelBase *rows = page.cosmetics();
        const int owl = spendRowOf(rows, "cosmeticId", QStringLiteral("title-owl"));
        QVERIFY(!page.mayBuy(owl)); // 500 above a bank of 260
        rig.plugin.cosmetics["ScoreBank"] = 700;
        page.retry();
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.scoreBank(), 700);
        QVERIFY(page.mayBuy(owl));
        QSignalSpy notices(&page, &AppearanceScreenModel::noticeRequested);
        page.buy(owl);
        QTRY_VERIFY(!page.busy());
        QVERIFY(notices.isEmpty());
        QCOMPARE(page.scoreBank(), 200);
        QVERIFY(spendRole(rows, owl, "owned").toBool());
        QVERIFY(page.mayWear(owl));
        QVERIFY(!page.mayBuy(owl));

        rig.fail("POST", QStringLiteral("users/[^/]+/cosmetics/equip"), FakeResponse::json({{"Message", "Not yours."}}, 400));
        page.wear(owl);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("Not yours."));
        QCOMPARE(page.equippedId(), QStringLiteral("title-archivist"));
        rig.h.server.http().clearFaults();
        rig.fail("POST", QStringLiteral("users/[^/]+/cosmetics/equip"), FakeResponse::text("", 500));
        page.wear(owl);
        QTRY_COMPARE(notices.size(), 2);
        QCOMPARE(notices.last().first().toString(), QStringLiteral("Could not change how the profile looks."));
    }

    // A catalogue without avatars and titles reads as no loadout, as a
    // failed read does: the retry form, and nothing to wear.
    void appearanceWithoutLoadout_data()
    {
        QTest::addColumn<bool>("emptyCatalogue");
        QTest::newRow("no cosmetics for sale") << true;
        QTest::newRow("failed read") << false;
    }
    void appearanceWithoutLoadout()
    {
        QFETCH(bool, emptyCatalogue);
        SpendRig rig;
        if (emptyCatalogue)
            rig.plugin.catalogue["Cosmetics"] = json::array();
        else
            rig.fail("GET", QStringLiteral("shop/catalog"), FakeResponse::text("down", 500));
        AppearanceScreenModel page;
        page.setServices(&rig.services);
        QTRY_VERIFY(!page.loading());
        QVERIFY(!page.loaded());
        QVERIFY(!page.empty());
        QCOMPARE(page.cosmetics()->count(), 0);
        QVERIFY(!page.mayWear(0));
        QVERIFY(!page.mayBuy(0));
    }

    // Pages closed while their load or their write is on the way: the late
    // answers touch nothing (the sanitizer build would name a use after free).
    void closedPagesIgnoreLateAnswers()
    {
        SpendRig rig;
        const std::shared_ptr<FakeHold> loads = rig.h.server.http().hold("GET", QStringLiteral("/powerups$"));
        auto shop = std::make_unique<ShopScreenModel>();
        shop->setServices(&rig.services);
        QTRY_COMPARE(loads->arrived(), 1);
        shop.reset();
        loads->releaseAll();
        QTRY_VERIFY(rig.h.requests(QStringLiteral("/powerups$")).first().answeredStatus != 0);

        auto appearance = std::make_unique<AppearanceScreenModel>();
        appearance->setServices(&rig.services);
        QTRY_VERIFY(!appearance->loading());
        const std::shared_ptr<FakeHold> writes = rig.h.server.http().hold("POST", QStringLiteral("/cosmetics/"));
        appearance->selectKind(AppearanceScreenModel::Titles);
        appearance->wear(0);
        QTRY_COMPARE(writes->arrived(), 1);
        appearance.reset();
        writes->releaseAll();
        QTRY_VERIFY(rig.h.requests(QStringLiteral("/cosmetics/unequip")).first().answeredStatus != 0);
        QTest::qWait(20);
    }
};

TARVO_TEST_MAIN(TestAchievementsSpendPages)
#include "test_achievements_spend_pages.moc"
