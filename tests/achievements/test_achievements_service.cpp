// The achievements plugin's client against the loopback fake plugin and a
// fake clock: the probe and its flags, the unlock cursor, the rarity filter,
// polls that never overlap, the toast settings' age, the write outcomes, the
// badge count, the photo limit, the edit window and the polls' pause while
// the application is hidden.
#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "data/services/social_actions.h"

#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"
#include "await_task.h"
#include "test_registry.h"

#include <server_core/api_support.h>

#include <QtTest>

// Runs the achievements service and its poller against a fake plugin over loopback HTTP and judges
// them by the requests the plugin counted, the signals that came and the values returned. A test
// builds its own rig, in most cases calls probe() first because the poller's work follows the
// flags it reads, then refreshes by hand or moves the clock with advance(). The clock is fake but
// the network is not, so what depends on an answer is awaited with awaitTask or a QTRY_ macro.
// FakeResponse is a metatype so that data tables can hold prepared answers in a column.
Q_DECLARE_METATYPE(tarvo::test::FakeResponse)

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// The service's "failed" lines while it lives.
class FailureLines {
public:
    FailureLines()
    {
        // The list is static and outlives the object, so without this a data row would start with
        // the lines the row before it left.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&FailureLines::handle);
    }
    ~FailureLines() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    // Static because Qt takes a plain function pointer as message handler, with no room for an
    // object; the list is static for the same reason, so two of these objects must not live at
    // once. Messages are not passed on to the previous handler, so other log output stays silent
    // meanwhile.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // Both texts must occur, so ordinary lines of the service and failures logged under
        // another tag do not count.
        if (message.contains(QLatin1String("[AchievementsService]")) && message.contains(QLatin1String("failed")))
            s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// The member order matters: the plugin is built on h's server, and members are destroyed in
// reverse, so the rig lets go of the poller and the service before the server they talk to.
struct AchievementsRig {
    SignedInFakeServer h;
    FakeAchievementsPlugin plugin;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    std::shared_ptr<AchievementsService> service;
    std::shared_ptr<AchievementsPoller> poller;

    explicit AchievementsRig(FakeFlavour flavour = FakeFlavour::jellyfin)
        : h(flavour)
        , plugin(h.server)
    {
        // The test keeps the same clock that the service gets. The poller receives just the
        // service, yet its timer follows this clock too, which is how advance() triggers polls.
        service = std::make_shared<AchievementsService>(AchievementsService::Collaborators{clock, {}});
        poller = std::make_shared<AchievementsPoller>(service);
    }
    int count(const QString &route, const QByteArray &method = {}) const
    {
        // The route is a regular expression closed at both ends: "users/[^/]+/friends" counts
        // reads of the friend list but not a request to ".../friends/milo".
        return h.count(QStringLiteral("^/Plugins/Plaudex/") + route + QLatin1Char('$'), method);
    }
    // Left open at the end, so it counts whatever was asked below the plugin's path, the login
    // ping included.
    int pluginRequests() const { return h.count(QStringLiteral("^/Plugins/Plaudex/")); }
    bool probe() { return awaitTask(service->refreshAvailability(h.client)); }
    QString me() const { return h.server.demoUserId(); }
    // A thread answer of the fake: unread messages from another user.
    void addThread(const QString &id, int unread)
    {
        FakeAchievementsPlugin::Conversation &c = plugin.conversations[id];
        c.otherUserId = id + QStringLiteral("-user");
        c.otherUserName = id;
        // The unread count comes from received messages instead of being set: addThread("t3", 3)
        // delivers "hi" three times from "t3-user", which makes three unread.
        for (int i = 0; i < unread; ++i)
            plugin.receive(id, c.otherUserId, id, QStringLiteral("hi"));
    }
};

json badgeOf(const char *id, const char *rarity)
{
    // The rarity goes in exactly as given, so a row can use an unknown word or another letter
    // case.
    return {{"Id", id}, {"Title", id}, {"Rarity", rarity}, {"Icon", "movie"}};
}

} // namespace

// QtTest runs the private slots as tests and calls a slot named like a test plus "_data" first to
// fill its rows; the test then runs once per row and reads the columns with QFETCH. Each test or
// row builds a new rig, so requests, cursors and cached answers do not carry over.
class TestAchievementsService : public QObject {
    Q_OBJECT

private slots:
    // The flags column holds one digit per getter in the order named beside it: "111101" means
    // leaderboard, quests, activity and friends on, privacy off, toasts on. The requests column
    // leaves out the login ping, so a full probe counts 2, the public configuration and the admin
    // features.
    void probe_data()
    {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<json>("config"); // null: the plugin is missing (404)
        QTest::addColumn<int>("features"); // status of "admin/ui-features": 200, 404 or 500
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("flags"); // leaderboard quests activity friends privacy toasts
        QTest::addColumn<int>("failureLines");
        QTest::addColumn<int>("requests");
        const int jf = int(FakeFlavour::jellyfin);
        QTest::newRow("{}: every feature on, privacy off") << jf << json::object() << 200 << true << "111101" << 0 << 2;
        QTest::newRow("flags the plugin turned") << jf
            << json{{"LeaderboardEnabled", false}, {"QuestsEnabled", false}, {"ActivityFeedEnabled", false},
                    {"FriendsEnabled", false}, {"ForcePrivacyMode", true}}
            << 200 << true << "000011" << 0 << 2;
        // The test is for the exact JSON value, not for truthiness: 0 and null leave their
        // features on, and the string "true" does not switch privacy mode on.
        QTest::newRow("only exactly false turns a feature off") << jf
            << json{{"LeaderboardEnabled", 0}, {"FriendsEnabled", nullptr}, {"ForcePrivacyMode", "true"}}
            << 200 << true << "111101" << 0 << 2;
        // Toasts need a positive answer from the admin route. A 404 there and a 500 both end in
        // "111100" with the plugin still available; they differ in that the 404 is taken quietly
        // and the 500 logs one line.
        QTest::newRow("admin features missing: notices off") << jf << json::object() << 404 << true << "111100" << 0 << 2;
        QTest::newRow("admin features failing: notices off, a failure line") << jf << json::object() << 500 << true
                                                                               << "111100" << 1 << 2;
        // json() is null and stands for a missing plugin, while json::object() is a configuration
        // that sets nothing. The probe stops after the first 404, hence one request, and the flags
        // keep their defaults, with toasts off.
        QTest::newRow("plugin missing: no failure line") << jf << json() << 200 << false << "111100" << 0 << 1;
        // The fake plugin would answer here too, so 0 requests shows that the server's kind alone
        // ends the probe.
        QTest::newRow("Emby: no request") << int(FakeFlavour::emby) << json::object() << 200 << false << "111100" << 0 << 0;
    }
    void probe()
    {
        QFETCH(int, flavour);
        QFETCH(json, config);
        QFETCH(int, features);
        QFETCH(bool, available);
        QFETCH(QString, flags);
        QFETCH(int, failureLines);
        QFETCH(int, requests);
        AchievementsRig rig{FakeFlavour(flavour)};
        if (config.is_null())
            rig.h.server.http().addFault("GET", QStringLiteral("^/Plugins/Plaudex/.*"), FakeResponse::text("", 404));
        else
            rig.plugin.publicConfig = config;
        // The two failures are made differently: without uiFeatures the fake itself answers as if
        // the route were missing, while the 500 has to be put in front of it as a fault.
        if (features == 404)
            rig.plugin.uiFeatures.reset();
        else if (features == 500)
            rig.h.server.http().addFault("GET", QStringLiteral("/admin/ui-features$"), FakeResponse::text("boom", 500));
        QSignalSpy changed(rig.service.get(), &AchievementsService::changed);
        FailureLines lines;
        QCOMPARE(rig.probe(), available);
        QCOMPARE(rig.service->available(), available);
        // The signal comes with a successful probe and stays away when the plugin is unavailable,
        // since nothing has changed for its listeners then.
        QCOMPARE(changed.isEmpty(), !available);
        const AchievementsService &s = *rig.service;
        QString got;
        for (bool flag : {s.leaderboardEnabled(), s.questsEnabled(), s.activityFeedEnabled(), s.friendsEnabled(),
                          s.forcePrivacyMode(), s.unlockToastsEnabled()})
            got += flag ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, flags);
        QCOMPARE(lines.lines().size(), failureLines);
        // The login ping follows an answer.
        if (available)
            QTRY_COMPARE(rig.count(QStringLiteral("users/[^/]+/login-ping"), "POST"), 1);
        // The wait above must come first. The ping is sent after the probe's result, so
        // subtracting it before it arrived would give 2 - 1 = 1 instead of 3 - 1 = 2.
        QCOMPARE(rig.pluginRequests() - (available ? 1 : 0), requests);
    }

    // The first unlock query only sets the cursor; later ones announce what
    // came after it, each badge once.
    void unlockCursor()
    {
        AchievementsRig rig;
        QVERIFY(rig.probe());
        // Unlocked before the first query, so it lies behind the cursor that query sets and must
        // stay unannounced.
        rig.plugin.unlock(QStringLiteral("before"));
        QSignalSpy unlocks(rig.poller.get(), &AchievementsPoller::unlocksArrived);
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        const QList<FakeRequest> first = rig.h.requests(QStringLiteral("/unlocks-since$"));
        QCOMPARE(first.size(), 1);
        // With no cursor yet the query asks from the current time. The clock has not moved since,
        // so the two texts can be compared exactly.
        QCOMPARE(first[0].queryValue(QStringLiteral("since")).value_or(QString()), api::isoUtc(rig.clock->now()));
        QCOMPARE(first[0].queryValue(QStringLiteral("deviceId")).value_or(QString()), QStringLiteral("dev-1"));
        QCOMPARE(unlocks.count(), 0);

        rig.plugin.unlock(QStringLiteral("after"));
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        // From the second query on, the cursor is the plugin's own mark and no longer a time: one
        // unlock was in the log when the first query was answered, which gives "seq-1".
        QCOMPARE(rig.h.requests(QStringLiteral("/unlocks-since$")).last().queryValue(QStringLiteral("since")).value_or(QString()),
                 QStringLiteral("seq-1"));
        QCOMPARE(unlocks.count(), 1);
        const auto batch = unlocks.at(0).at(0).value<AchievementUnlocks>();
        QCOMPARE(batch.badges.size(), 1);
        QCOMPARE(batch.badges.first().id, QStringLiteral("after"));
        QVERIFY(batch.grouped);

        // The plugin repeating the same unlock announces nothing again.
        rig.plugin.unlockLog.push_back(rig.plugin.unlockLog.back());
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        QCOMPARE(unlocks.count(), 1);
    }

    // The five badges are, in order, rare, epic, legendary, an unknown rarity and "Mythic". With
    // the minimum "epic", r falls below it and u is dropped because its rarity cannot be ranked,
    // which leaves c, l and m. Letter case and surrounding blanks do not matter, in the setting or
    // in the badge: "  Legendary " keeps l and m, so mythic ranks above legendary.
    void rarityFilter_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("epic drops rare, keeps legendary") << "epic" << QStringList{"c", "l", "m"};
        QTest::newRow("all keeps every badge, unknown rarity too") << "all" << QStringList{"r", "c", "l", "u", "m"};
        QTest::newRow("empty means all") << "" << QStringList{"r", "c", "l", "u", "m"};
        QTest::newRow("written loosely") << "  Legendary " << QStringList{"l", "m"};
    }
    void rarityFilter()
    {
        QFETCH(QString, minimum);
        QFETCH(QStringList, announced);
        AchievementsRig rig;
        // Set before the first refresh, because that one reads the preferences and later refreshes
        // reuse them for 300 seconds.
        rig.plugin.preferences["MinimumToastRarity"] = minimum.toStdString();
        QVERIFY(rig.probe());
        awaitTask(rig.poller->refreshUnlocks(rig.h.client)); // the cursor
        // Added after the cursor is set; a refresh without that step would only have placed the
        // cursor behind these five.
        for (const json &b : {badgeOf("r", "rare"), badgeOf("c", "epic"), badgeOf("l", "legendary"),
                              badgeOf("u", "glittering"), badgeOf("m", "Mythic")})
            rig.plugin.unlockLog.push_back(b);
        QSignalSpy unlocks(rig.poller.get(), &AchievementsPoller::unlocksArrived);
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        QStringList got;
        // Collects the ids over all emissions, so the test fixes which badges are announced and in
        // what order, but not how they are split into batches.
        for (const QVariantList &emission : unlocks) {
            for (const AchievementBadge &b : emission.at(0).value<AchievementUnlocks>().badges)
                got << b.id;
        }
        QCOMPARE(got, announced);
    }

    // Two unlock queries that overlap both receive the badge: one notice.
    void overlappingUnlockQueriesAnnounceOnce()
    {
        AchievementsRig rig;
        QVERIFY(rig.probe());
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        rig.plugin.unlock(QStringLiteral("twice"));
        // Placed after the first refresh, so the cursor and the preferences are already there and
        // both calls below go straight to the unlock query.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/unlocks-since$"));
        QSignalSpy unlocks(rig.poller.get(), &AchievementsPoller::unlocksArrived);
        // QCoro tasks start running when they are called, so both queries are under way before
        // either is awaited.
        QCoro::Task<void> first = rig.poller->refreshUnlocks(rig.h.client);
        QCoro::Task<void> second = rig.poller->refreshUnlocks(rig.h.client);
        // Waiting for both arrivals makes the overlap certain: neither query has an answer yet, so
        // both ask from the same cursor and both get the badge.
        QTRY_COMPARE(hold->arrived(), 2);
        // The later query is answered first, so the older answer arrives when its badge has
        // already been announced and must not announce it again.
        hold->release(1);
        hold->release(0);
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        QCOMPARE(unlocks.count(), 1);
    }

    // The poll's ticks never start a poll while the last one waits; a
    // hidden application polls nothing and polls at once on return.
    void pollsDoNotOverlapAndPauseWhileHidden()
    {
        AchievementsRig rig;
        QVERIFY(rig.probe());
        // The limit of 1 holds back just the first friends request; the polls after it go through.
        const std::shared_ptr<FakeHold> hold = rig.h.server.http().hold("GET", QStringLiteral("/friends$"), 1);
        rig.poller->startPolling(rig.h.client);
        QTRY_COMPARE(hold->arrived(), 1);
        QVERIFY(rig.poller->isPolling());
        // Two intervals of 30 s pass while the first poll still waits for its answer. Both ticks
        // are skipped, not queued, so the count below stays at 1.
        rig.clock->advance(std::chrono::seconds(30));
        rig.clock->advance(std::chrono::seconds(30));
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/friends")), 1);
        hold->releaseAll();
        // The poll must have ended before the clock moves on. A tick that meets a running poll is
        // skipped, and the second request would then never come.
        QTRY_VERIFY(!rig.poller->isPolling());
        rig.clock->advance(std::chrono::seconds(30));
        QTRY_COMPARE(rig.count(QStringLiteral("users/[^/]+/friends")), 2);
        QTRY_VERIFY(!rig.poller->isPolling());

        rig.poller->setForeground(false);
        QVERIFY(!rig.poller->isPollTimerRunning());
        // Four intervals long, so a timer that had kept running would show up as further requests.
        rig.clock->advance(std::chrono::seconds(120));
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/friends")), 2);
        rig.poller->setForeground(true);
        QTRY_COMPARE(rig.count(QStringLiteral("users/[^/]+/friends")), 3);
        QVERIFY(rig.poller->isPollTimerRunning());
        QTRY_VERIFY(!rig.poller->isPolling());
        // Coming back polls at once and starts a full interval from there: nothing more happens
        // after 29 s, and the one second that completes 30 brings the fourth request.
        rig.clock->advance(std::chrono::seconds(29));
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/friends")), 3);
        rig.clock->advance(std::chrono::seconds(1));
        QTRY_COMPARE(rig.count(QStringLiteral("users/[^/]+/friends")), 4);
    }

    void nothingToPoll()
    {
        AchievementsRig rig;
        // Friends and unlock toasts are what the poll serves. With both off, startPolling leaves
        // the timer stopped instead of letting it tick for nothing.
        rig.plugin.publicConfig = {{"FriendsEnabled", false}};
        rig.plugin.preferences["EnableUnlockToasts"] = false;
        rig.plugin.uiFeatures = json{{"EnableUnlockToasts", false}};
        QVERIFY(rig.probe());
        rig.poller->startPolling(rig.h.client);
        QVERIFY(!rig.poller->isPollTimerRunning());
        rig.clock->advance(std::chrono::seconds(90));
        QTRY_COMPARE(rig.pluginRequests(), 3); // the probe's two and the ping
        // The ping has arrived by now, so a second stretch of three intervals shows that the total
        // has settled at 3 and was not merely caught on its way up.
        rig.clock->advance(std::chrono::seconds(90));
        QCOMPARE(rig.pluginRequests(), 3);
    }

    void toastSettingsAge_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("reads");
        // The limit belongs to the old side: settings read 299 s ago are reused, at exactly 300 s
        // they are read again.
        QTest::newRow("299 s: reused") << 299 << 1;
        QTest::newRow("300 s: read again") << 300 << 2;
    }
    void toastSettingsAge()
    {
        QFETCH(int, seconds);
        QFETCH(int, reads);
        AchievementsRig rig;
        QVERIFY(rig.probe());
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        // The probe does not read the preferences; the first refresh does, and the ages in the
        // table count from that read.
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/preferences")), 1);
        rig.clock->advance(std::chrono::seconds(seconds));
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/preferences")), reads);
    }

    // Notices switched off forget the cursor: the next query after they are
    // back only sets it again.
    void noticesOffForgetTheCursor()
    {
        AchievementsRig rig;
        QVERIFY(rig.probe());
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        QVERIFY(awaitTask(rig.poller->saveUnlockToasts(rig.h.client, false)));
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        // Still the query from before the switch: with notices off, a refresh sends no unlock
        // query at all.
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/unlocks-since")), 1);
        // Saving the toast switch must leave the user's other preferences on the server as they
        // were.
        QCOMPARE(rig.plugin.preferences.value("Theme", ""), std::string("kept"));
        QVERIFY(awaitTask(rig.poller->saveUnlockToasts(rig.h.client, true)));
        // The badge is unlocked once notices are on again but before the next query. With the old
        // cursor it would be announced; with the cursor forgotten it falls behind the new one.
        rig.plugin.unlock(QStringLiteral("while off"));
        QSignalSpy unlocks(rig.poller.get(), &AchievementsPoller::unlocksArrived);
        awaitTask(rig.poller->refreshUnlocks(rig.h.client));
        QCOMPARE(unlocks.count(), 0);
        // A time and not a "seq-" mark, which shows that the query started over as the very first
        // one does.
        QCOMPARE(rig.h.requests(QStringLiteral("/unlocks-since$")).last().queryValue(QStringLiteral("since")).value_or(QString()),
                 api::isoUtc(rig.clock->now()));
    }

    // The answer's body counts as much as its status. A 200 fails when it says Success false or is
    // no object, and an empty object succeeds. The plugin's words reach the user with a 200 or a
    // 429 but not with a 400. A failure line is logged for the 400 and the 500, while the 204 and
    // the list fail without one.
    void socialWriteOutcomes_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("failureLines");
        QTest::newRow("200, Success false with a message")
            << FakeResponse::json({{"Success", false}, {"Message", "They blocked you."}}) << false << "They blocked you." << 0;
        QTest::newRow("200, {}") << FakeResponse::json(json::object()) << true << QString() << 0;
        QTest::newRow("200, an empty message") << FakeResponse::json({{"Message", ""}}) << true << QString() << 0;
        QTest::newRow("429 with a message") << FakeResponse::json({{"Message", "Slow down."}}, 429) << false
                                            << "Slow down." << 0;
        QTest::newRow("400 with a message") << FakeResponse::json({{"Message", "Bad."}}, 400) << false << QString() << 1;
        QTest::newRow("500") << FakeResponse::text("boom", 500) << false << QString() << 1;
        QTest::newRow("204 without a body") << FakeResponse::empty(204) << false << QString() << 0;
        QTest::newRow("200, a list") << FakeResponse::json(json::array()) << false << QString() << 0;
    }
    void socialWriteOutcomes()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(int, failureLines);
        AchievementsRig rig;
        // The fault takes the place of the fake's own answer for this one friend, so the row
        // decides alone what the service sees. No probe is needed for a write.
        rig.h.server.http().addFault("POST", QStringLiteral("/friends/milo$"), answer);
        FailureLines lines;
        const SocialWrite<> write = awaitTask(rig.service->social().sendFriendRequest(rig.h.client, QStringLiteral("milo")));
        QCOMPARE(write.ok, ok);
        // A missing message and an empty one compare equal here, as a null QString equals an empty
        // one.
        QCOMPARE(write.message.value_or(QString()), message);
        QCOMPARE(lines.lines().size(), failureLines);
    }

    // The same status means different things per operation: a 400 is a refusal with the plugin's
    // words for power-ups, purchases and cosmetics but a plain failure for a reroll, where a 429
    // means already used. A power-up treats the 429 as a failure and drops its message.
    void gamificationOutcomes_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("count"); // inventory slots, balance after or rerolls remaining
        const json inventory = json::array({{{"Type", "XpBoost"}, {"Count", 2}}});
        // The expected 1 counts inventory slots, not power-ups: the answer has one slot that holds
        // two.
        QTest::newRow("power-up used") << "powerUp" << FakeResponse::json({{"Message", "On."}, {"Inventory", inventory}})
                                       << "PowerUpUseOutcome.used" << "On." << 1;
        QTest::newRow("power-up refused by 400") << "powerUp" << FakeResponse::json({{"Message", "None held."}}, 400)
                                                 << "PowerUpUseOutcome.refused" << "None held." << 0;
        QTest::newRow("power-up 204") << "powerUp" << FakeResponse::empty(204) << "PowerUpUseOutcome.failed" << QString() << 0;
        QTest::newRow("power-up 429") << "powerUp" << FakeResponse::json({{"Message", "x"}}, 429)
                                      << "PowerUpUseOutcome.failed" << QString() << 0;
        // The balance may come as a fraction and is compared as a whole number, 12.9 as 12.
        QTest::newRow("bought") << "buy" << FakeResponse::json({{"ScoreBalanceAfter", 12.9}}) << "PurchaseOutcome.bought"
                                << QString() << 12;
        QTest::newRow("purchase refused") << "buy" << FakeResponse::json({{"Message", "Too dear."}}, 400)
                                          << "PurchaseOutcome.refused" << "Too dear." << -1;
        QTest::newRow("purchase 500") << "buy" << FakeResponse::text("", 500) << "PurchaseOutcome.failed" << QString() << -1;
        QTest::newRow("rerolled") << "reroll" << FakeResponse::json({{"Quests", json::array({{{"Id", "q"}}})}, {"RerollsRemaining", 2.0}})
                                  << "QuestRerollOutcome.rerolled" << QString() << 2;
        QTest::newRow("reroll already used") << "reroll" << FakeResponse::json({{"Message", "Used."}}, 429)
                                             << "QuestRerollOutcome.alreadyUsed" << QString() << 0;
        QTest::newRow("reroll 400") << "reroll" << FakeResponse::json({{"Message", "x"}}, 400)
                                    << "QuestRerollOutcome.failed" << QString() << 0;
        QTest::newRow("cosmetic changed") << "equip" << FakeResponse::json(json::object()) << "CosmeticChangeOutcome.changed"
                                          << QString() << 0;
        QTest::newRow("cosmetic refused") << "equip" << FakeResponse::json({{"Message", "Not owned."}}, 400)
                                          << "CosmeticChangeOutcome.refused" << "Not owned." << 0;
        QTest::newRow("cosmetic 204") << "equip" << FakeResponse::empty(204) << "CosmeticChangeOutcome.failed" << QString() << 0;
    }
    void gamificationOutcomes()
    {
        QFETCH(QString, operation);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        QFETCH(int, count);
        AchievementsRig rig;
        // One pattern covers the four write routes, since a row performs a single operation. It
        // matches POST only, so reads are left alone.
        rig.h.server.http().addFault("POST", QStringLiteral("^/Plugins/Plaudex/users/[^/]+/(powerups|shop|quests|cosmetics)/"),
                                     answer);
        AchievementsService &s = *rig.service;
        if (operation == QLatin1String("powerUp")) {
            const PowerUpUse use = awaitTask(s.usePowerUp(rig.h.client, QStringLiteral("XpBoost")));
            QCOMPARE(outcomeText(use.outcome), outcome);
            QCOMPARE(use.message.value_or(QString()), message);
            QCOMPARE(int(use.inventory.size()), count);
        } else if (operation == QLatin1String("buy")) {
            const Purchase purchase = awaitTask(s.buy(rig.h.client, QStringLiteral("p-xp")));
            QCOMPARE(outcomeText(purchase.outcome), outcome);
            QCOMPARE(purchase.message.value_or(QString()), message);
            // -1 marks a missing balance, which keeps it apart from a real balance of 0.
            QCOMPARE(int(purchase.scoreBalanceAfter.value_or(-1)), count);
            // Parsed before comparing, so spacing in the body does not matter. The extra
            // parentheses keep the macro from splitting its argument at the comma inside the
            // braces.
            QVERIFY(json::parse(rig.h.requests(QStringLiteral("/shop/purchase$")).last().body.toStdString())
                    == (json{{"ItemId", "p-xp"}}));
        } else if (operation == QLatin1String("reroll")) {
            // True asks for the weekly quests, as the route counted below confirms.
            const QuestReroll reroll = awaitTask(s.rerollQuests(rig.h.client, true));
            QCOMPARE(outcomeText(reroll.outcome), outcome);
            QCOMPARE(int(reroll.rerollsRemaining), count);
            QCOMPARE(reroll.quests.empty(), outcome != QLatin1String("QuestRerollOutcome.rerolled"));
            QCOMPARE(rig.count(QStringLiteral("users/[^/]+/quests/weekly/reroll"), "POST"), 1);
        } else {
            const CosmeticChange change = awaitTask(s.equipCosmetic(rig.h.client, QStringLiteral("avatar-owl")));
            QCOMPARE(outcomeText(change.outcome), outcome);
            QCOMPARE(change.message.value_or(QString()), message);
        }
    }

    void socialBadgeCount()
    {
        AchievementsRig rig;
        QVERIFY(rig.probe());
        QCOMPARE(rig.poller->socialBadgeCount(), 0);
        // Two friend requests plus 3 + 1 unread messages make the badge 6.
        rig.plugin.friends["Incoming"] = json::array({{{"UserId", "a"}, {"UserName", "A"}}, {{"UserId", "b"}, {"UserName", "B"}}});
        rig.addThread(QStringLiteral("t3"), 3);
        rig.addThread(QStringLiteral("t1"), 1);
        QSignalSpy changed(rig.poller.get(), &AchievementsPoller::changed);
        awaitTask(rig.poller->refreshSocial(rig.h.client));
        // Friends and threads are two reads, but the refresh reports them with a single signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.poller->unreadMessageCount(), 4);
        QCOMPARE(rig.poller->socialBadgeCount(), 6);
        // The badge's readers hear that it went.
        rig.poller->reset();
        QCOMPARE(rig.poller->socialBadgeCount(), 0);
        QCOMPARE(changed.count(), 2);
    }

    // The first thread list is a baseline; a thread with more unread
    // messages from someone else is announced, unless it is on screen.
    void incomingMessages()
    {
        AchievementsRig rig;
        QVERIFY(rig.probe());
        rig.addThread(QStringLiteral("ana"), 1);
        rig.addThread(QStringLiteral("bo"), 1);
        QSignalSpy incoming(rig.poller.get(), &AchievementsPoller::incomingMessage);
        awaitTask(rig.poller->refreshSocial(rig.h.client));
        QCOMPARE(incoming.count(), 0);
        // Both threads go from one unread message to two. Only "ana" may be announced, because
        // "bo" is set as the open conversation before the refresh that sees the change.
        rig.plugin.receive(QStringLiteral("ana"), QStringLiteral("ana-user"), QStringLiteral("ana"), QStringLiteral("again"));
        rig.plugin.receive(QStringLiteral("bo"), QStringLiteral("bo-user"), QStringLiteral("bo"), QStringLiteral("again"));
        rig.poller->setOpenConversationId(QStringLiteral("bo"));
        awaitTask(rig.poller->refreshSocial(rig.h.client));
        QCOMPARE(incoming.count(), 1);
        QCOMPARE(incoming.at(0).at(0).value<ChatThread>().conversationId, QStringLiteral("ana"));
        // A failed read keeps what was there and notifies nobody.
        rig.h.server.http().addFault("GET", QStringLiteral("/(friends|messages/threads)$"), FakeResponse::text("", 500));
        QSignalSpy changed(rig.poller.get(), &AchievementsPoller::changed);
        awaitTask(rig.poller->refreshSocial(rig.h.client));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(int(rig.poller->threads().size()), 2);
    }

    // The limit is 8 * 1024 * 1024 = 8,388,608 bytes and still allowed itself. The file name
    // decides what is a picture, whatever its letter case: notes.txt is refused although the call
    // passes "image/jpeg" for it.
    void photoLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("sent");
        QTest::newRow("8,388,608 bytes are sent") << qint64(8388608) << "beach \"day\".JPG" << true;
        QTest::newRow("one byte more is refused") << qint64(8388609) << "beach.jpg" << false;
        QTest::newRow("not a picture") << qint64(100) << "notes.txt" << false;
        QTest::newRow("empty") << qint64(0) << "empty.png" << false;
    }
    void photoLimit()
    {
        QFETCH(qint64, size);
        QFETCH(QString, fileName);
        QFETCH(bool, sent);
        AchievementsRig rig;
        QByteArray bytes(size, 'p');
        const SocialWrite<QString> upload =
            awaitTask(rig.service->social().uploadAttachment(rig.h.client, bytes, fileName, QStringLiteral("image/jpeg")));
        QCOMPARE(upload.ok, sent);
        QCOMPARE(upload.value.has_value(), sent);
        // A refusal happens before anything is sent, so the plugin sees no upload at all.
        QCOMPARE(rig.count(QStringLiteral("users/[^/]+/attachments"), "POST"), sent ? 1 : 0);
        // A refused upload has no value, so the steps below, which dereference it, must not run.
        if (!sent)
            return;
        QCOMPARE(rig.plugin.lastUploadSize, size);
        QCOMPARE(rig.plugin.lastUploadType, QStringLiteral("image/jpeg"));
        // The double quotes of the original name are replaced by underscores; the blank and the
        // upper-case extension stay.
        QCOMPARE(rig.plugin.lastUploadName, QStringLiteral("beach _day_.JPG"));
        // The bytes come back as they went.
        const std::optional<QByteArray> back = awaitTask(rig.service->fetchAttachment(rig.h.client, *upload.value));
        QVERIFY(back);
        QCOMPARE(back->size(), bytes.size());
    }

    // The window is open at its end: 86,399 s after sending a message can be edited, at 86,400 s
    // it no longer can. Without text there is nothing to edit, however new the message is.
    void editWindow_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("editable");
        QTest::newRow("just sent") << qint64(10) << "hi" << true;
        QTest::newRow("a second under 24 h") << qint64(24 * 3600 - 1) << "hi" << true;
        QTest::newRow("24 h") << qint64(24 * 3600) << "hi" << false;
        QTest::newRow("a photo without text") << qint64(10) << "" << false;
    }
    void editWindow()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(QString, text);
        QFETCH(bool, editable);
        AchievementsRig rig;
        // The time of sending is counted back from the fake clock, which stands on a whole second.
        // The ISO text has no fractions, so the one-second difference between the rows survives
        // the conversion.
        const json raw = {{"id", "m"}, {"text", text.toStdString()},
                          {"sentAt", rig.clock->now().addSecs(-ageSeconds).toUTC().toString(Qt::ISODate).toStdString()}};
        QCOMPARE(rig.service->canEdit(ChatMessage::fromJson(raw)), editable);
    }

    // An open chat fetches every 6 s while shown, stops while hidden and
    // fetches once on return.
    void chatPollStopsWhileHidden()
    {
        AchievementsRig rig;
        rig.addThread(QStringLiteral("ana"), 1);
        const QString route = QStringLiteral("users/[^/]+/conversations/ana/messages");
        // The poll gets the poller as well, because setForeground() on the poller is what stops
        // and restarts it. Declared after the rig, it is destroyed first.
        ChatMessagesPoll poll(rig.service, rig.poller, rig.h.client, QStringLiteral("ana"));
        QSignalSpy changed(&poll, &ChatMessagesPoll::messagesChanged);
        poll.start();
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(int(poll.messages()->size()), 1);
        rig.clock->advance(std::chrono::seconds(6));
        // The request count rises when the server is asked, the signal comes when the answer has
        // been handled. Waiting for both leaves no fetch under way when the application is hidden
        // next.
        QTRY_COMPARE(rig.count(route), 2);
        QTRY_COMPARE(changed.count(), 2);
        rig.poller->setForeground(false);
        QVERIFY(!poll.isRunning());
        // Ten intervals of 6 s without a request.
        rig.clock->advance(std::chrono::seconds(60));
        QCOMPARE(rig.count(route), 2);
        rig.poller->setForeground(true);
        QTRY_COMPARE(rig.count(route), 3);
        QTRY_COMPARE(changed.count(), 3);
        // Checked again after the answer, so that a second fetch started by the return would be
        // noticed.
        QCOMPARE(rig.count(route), 3);
        QVERIFY(poll.isRunning());
    }

    void resetHidesTheEntry()
    {
        AchievementsRig rig;
        QSignalSpy changed(rig.service.get(), &AchievementsService::changed);
        // A service that was never available has nothing to hide, so this reset sends no signal.
        rig.service->reset();
        QCOMPARE(changed.count(), 0);
        // Turned off so that the reset can be seen to bring the default back: questsEnabled() is
        // true again at the end.
        rig.plugin.publicConfig = {{"QuestsEnabled", false}};
        QVERIFY(rig.probe());
        rig.poller->startPolling(rig.h.client);
        QVERIFY(rig.poller->isPollTimerRunning());
        // Drops the signal the probe sent, so the count below belongs to the reset alone.
        changed.clear();
        // As a sign-out does: the poll first, then the flags.
        rig.poller->reset();
        rig.service->reset();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!rig.service->available());
        QVERIFY(rig.service->questsEnabled());
        QVERIFY(!rig.poller->isPollTimerRunning());
    }

    void overview()
    {
        AchievementsRig rig;
        QVERIFY(rig.probe());
        // A user the plugin has no record of.
        QVERIFY(!awaitTask(rig.service->loadOverview(rig.h.client)));
        rig.plugin.seedDemo();
        // The catalogue read above is kept until a reset.
        rig.service->reset();
        QVERIFY(rig.probe());
        const std::optional<AchievementsOverview> overview = awaitTask(rig.service->loadOverview(rig.h.client));
        QVERIFY(overview);
        QCOMPARE(int(overview->rank->score), 420);
        QCOMPARE(int(overview->badges.size()), 9);
        QCOMPARE(int(overview->equipped.size()), 2);
        QCOMPARE(overview->libraryCompletion.value(QStringLiteral("Films")), 42);
        QCOMPARE(overview->libraryCompletion.value(QStringLiteral("Shows")), 13);
        QVERIFY(overview->loadout);
        QCOMPARE(int(overview->loadout->scoreBank), 260);
        // The shop catalogue is read once per service life.
        awaitTask(rig.service->fetchShopPowerUps(rig.h.client));
        awaitTask(rig.service->fetchCosmetics(rig.h.client));
        // One read by the failed load and one by the load after the reset. The two fetches just
        // above add none, as they use the catalogue already kept.
        QCOMPARE(rig.count(QStringLiteral("shop/catalog")), 2);
    }
};

TARVO_TEST_MAIN(TestAchievementsService)
#include "test_achievements_service.moc"
