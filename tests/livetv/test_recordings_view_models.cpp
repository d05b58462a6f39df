// The recording screens' view models against the loopback fake servers: the
// five category requests and the timers of the next 24 hours, the schedule's
// days, cancelling by the timer's own id, and the series timers.

#include "data/livetv/recordings_view_models.h"
#include "livetv_fixture.h"

#include "fakes/await_task.h"
#include "test_registry.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

// Each test builds its own LiveTvRig, so changes one test makes to the fake server's timers or
// faults don't reach the next. A view model is made from the rig's client, and where days matter
// its clock, then awaitTask runs its load or cancel to the end before the lists are read. Checks
// look at both sides: what the view model now holds, and which requests the server counted. Qt
// Test runs a slot once per row of the slot with the same name plus _data.
class TestRecordingsViewModels : public QObject {
    Q_OBJECT
private slots:
    void recordingsByCategory()
    {
        LiveTvRig rig;
        RecordingsViewModel vm(rig.client, rig.clock);
        awaitTask(vm.load());
        QCOMPARE(vm.state(), RecordingsLoadState::ready);
        QCOMPARE(vm.recent().size(), 3);
        QCOMPARE(vm.series().size(), 1);
        QCOMPARE(vm.movies().size(), 1);
        QCOMPARE(vm.sports().size(), 1);
        QCOMPARE(vm.kids().size(), 0);
        const QList<FakeRequest> asked = rig.requests(QStringLiteral("^/LiveTv/Recordings$"));
        QCOMPARE(asked.size(), 5);
        QStringList limits;
        for (const FakeRequest &r : asked) {
            // A request without a limit adds an empty string, which fails the comparison below
            // instead of being passed over.
            limits << r.queryValue(QStringLiteral("Limit")).value_or(QString());
            QCOMPARE(r.queryValue(QStringLiteral("Fields")), std::optional<QString>(QStringLiteral("ImageTags,Overview")));
            QVERIFY(!r.queryValue(QStringLiteral("IsMovie")) || *r.queryValue(QStringLiteral("IsMovie")) == QLatin1String("true"));
        }
        // Sorted so that the check doesn't depend on the order in which the five requests arrive.
        // Sorting as text is enough because the expected limits all have two digits.
        limits.sort();
        QCOMPARE(limits, (QStringList{"40", "60", "60", "60", "60"}));
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Timers$")), 1);
        // The programme in two hours is among the next 24 hours, tomorrow's bare timer is not.
        QCOMPARE(vm.upcoming().size(), 1);
        QCOMPARE(vm.upcoming().first().timerId, QStringLiteral("timer-a"));
        QVERIFY(!vm.upcoming().first().timerOnly);
        QCOMPARE(vm.recent().first().subtitle(), QStringLiteral("News 1 \u2022 Monday"));
    }

    // One failing category is empty alone; the screen is still ready.
    void oneCategoryFails()
    {
        LiveTvRig rig;
        // The pattern matches all five category requests, but the last argument limits the fault
        // to one of them.
        rig.server.http().addFault("GET", QStringLiteral("^/LiveTv/Recordings$"), FakeResponse::text("no", 500), 1);
        rig.server.http().addFault("GET", QStringLiteral("^/LiveTv/Timers$"), FakeResponse::text("no", 500), 1);
        RecordingsViewModel vm(rig.client, rig.clock);
        awaitTask(vm.load());
        QCOMPARE(vm.state(), RecordingsLoadState::ready);
        // Counts the filled lists rather than naming the one that failed. Kids is left out because
        // the fixture has no recordings for it, so it would be empty either way; with one of these
        // four failing, 4 - 1 = 3 remain.
        const int filled = int(!vm.recent().isEmpty()) + int(!vm.series().isEmpty()) + int(!vm.movies().isEmpty())
                           + int(!vm.sports().isEmpty());
        QCOMPARE(filled, 3);
        QVERIFY(vm.upcoming().isEmpty());
    }

    void nextTwentyFourHours_data()
    {
        QTest::addColumn<qint64>("startOffset");
        QTest::addColumn<bool>("listed");
        // A start in the past still counts, so a recording already under way stays listed. The
        // upper bound is exclusive: 86340 seconds ahead is in, 86400 is out.
        QTest::newRow("an hour ago") << qint64(-3600) << true;
        QTest::newRow("a minute before 24 h") << qint64(86400 - 60) << true;
        QTest::newRow("exactly 24 h") << qint64(86400) << false;
    }
    void nextTwentyFourHours()
    {
        QFETCH(qint64, startOffset);
        QFETCH(bool, listed);
        LiveTvRig rig;
        // Replaces the fixture's timers, so only "t" can ever be listed. The missing date and the
        // unreadable one must be dropped without failing the load, or the count would exceed the
        // expected 1 or 0. Offsets start from the same clock the view model gets, which keeps the
        // 24-hour row exactly on the bound.
        rig.server.liveTv().timers = json::array({{{"Id", "t"}, {"Name", "T"}, {"StartDate", fakeIsoDate(rig.clock->now().addSecs(startOffset))}},
                                                  {{"Id", "u"}, {"Name", "No date"}}, {{"Id", "v"}, {"Name", "Bad"}, {"StartDate", "soon"}}});
        RecordingsViewModel vm(rig.client, rig.clock);
        awaitTask(vm.load());
        QCOMPARE(vm.upcoming().size(), listed ? 1 : 0);
    }

    void friendlyDays_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("label");
        QTest::newRow("today") << 0 << "Today";
        QTest::newRow("tomorrow") << 1 << "Tomorrow";
        QTest::newRow("yesterday") << -1 << "Yesterday";
    }
    void friendlyDays()
    {
        QFETCH(int, days);
        QFETCH(QString, label);
        // Late evening against 00:05 shows that calendar dates decide, not elapsed hours: 16
        // December 00:05 is only 15 minutes away yet "Tomorrow", while 14 December 00:05 is 47 h
        // 45 min back and still "Yesterday".
        const QDateTime now(QDate(2026, 12, 15), QTime(23, 50));
        QCOMPARE(friendlyScheduleDate(QDateTime(now.date().addDays(days), QTime(0, 5)), now), label);
        // Five days ahead has no friendly word and falls back to a formatted date, "Sun, Dec 20"
        // in English. The expected text goes through QLocale too, so the check holds in other
        // locales.
        QCOMPARE(friendlyScheduleDate(QDateTime(QDate(2026, 12, 20), QTime(9, 0)), now),
                 QLocale().toString(QDateTime(QDate(2026, 12, 20), QTime(9, 0)), QStringLiteral("ddd, MMM d")));
    }

    // Days in date order whatever the server's order; cancelling sends the
    // timer's id (not the programme's), drops the card, its emptied day and
    // the focus on it.
    void scheduleAndCancel()
    {
        LiveTvRig rig;
        const QDateTime now = rig.clock->now();
        // Added last although it starts first, so the label order below can't come from the
        // server's order.
        rig.server.liveTv().timers.push_back({{"Id", "timer-c"}, {"Name", "Earlier"}, {"ChannelName", "News 1"},
                                              {"StartDate", fakeIsoDate(now.addDays(-1))}});
        ScheduleViewModel vm(rig.client, rig.clock);
        awaitTask(vm.load());
        QCOMPARE(vm.state(), RecordingsLoadState::ready);
        QStringList labels;
        for (const ScheduleGroup &g : vm.groups())
            labels << g.label;
        QCOMPARE(labels.first(), QStringLiteral("Yesterday"));
        QCOMPARE(labels.last(), QStringLiteral("Tomorrow"));
        QCOMPARE(vm.cardCount(), 3);
        // Kept as a copy, because cancelling removes the card from the groups it was found in.
        RecordingItem programmeCard;
        for (const ScheduleGroup &g : vm.groups())
            for (const RecordingItem &item : g.items)
                if (item.timerId == QLatin1String("timer-a"))
                    programmeCard = item;
        // The card's own id differs from its timerId, which is what lets the DELETE path below
        // show which of the two was sent.
        QVERIFY(programmeCard.id.startsWith(QLatin1String("prog-")));
        vm.setFocusedItem(programmeCard);
        awaitTask(vm.cancelTimer(programmeCard));
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/Timers/timer-a$"), "DELETE"), 1);
        QCOMPARE(vm.cardCount(), 2);
        QVERIFY(!vm.focusedItem());
        // With the programme's card gone, the first group is yesterday's, holding timer-c alone.
        // It has a channel but nothing to follow it, so its subtitle carries no bullet.
        const RecordingItem bare = vm.groups().first().items.first();
        QVERIFY(bare.timerOnly);
        QCOMPARE(bare.subtitle(), QStringLiteral("News 1"));
        awaitTask(vm.cancelTimer(bare));
        QCOMPARE(vm.groups().size(), 1);
        // Set only now, since the two cancels above must succeed, and without a count, unlike the
        // single-use faults in oneCategoryFails.
        rig.server.http().addFault("DELETE", QStringLiteral("^/LiveTv/Timers/"), FakeResponse::text("no", 500));
        bool failed = false;
        try {
            const RecordingItem last = vm.groups().first().items.first();
            awaitTask(vm.cancelTimer(last));
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
        // A refused cancel reaches the caller as an exception and leaves the card in place, so the
        // screen still shows a timer the server still has.
        QCOMPARE(vm.cardCount(), 1);
    }

    void seriesTimers()
    {
        LiveTvRig rig;
        // A numeric id must come out as the text "7", and a timer with only a name gets an empty
        // subtitle, not a stray separator.
        rig.server.liveTv().seriesTimers.push_back({{"Id", 7}, {"Name", "Bare"}});
        SeriesRecordingsViewModel vm(rig.client);
        awaitTask(vm.load());
        QCOMPARE(vm.items().size(), 2);
        QCOMPARE(vm.items().first().subtitle(), QStringLiteral("All Channels \u2022 Daily"));
        QCOMPARE(vm.items().last().id, QStringLiteral("7"));
        QCOMPARE(vm.items().last().subtitle(), QString());
        vm.setFocusedTimer(vm.items().first());
        const QString seriesId = QStringLiteral("series-a");
        // Takes the id alone, where the schedule's cancelTimer takes the whole card.
        awaitTask(vm.cancelSeriesTimer(seriesId));
        QCOMPARE(rig.count(QStringLiteral("^/LiveTv/SeriesTimers/series-a$"), "DELETE"), 1);
        QCOMPARE(vm.items().size(), 1);
        QVERIFY(!vm.focusedTimer());
    }

    void images()
    {
        LiveTvRig rig;
        // With both tags present, Thumb wins over Primary.
        const RecordingItem both = RecordingItem::fromJson(json{{"Id", 5}, {"ImageTags", {{"Thumb", "t"}, {"Primary", "p"}}}});
        QCOMPARE(both.id, QStringLiteral("5"));
        QVERIFY(both.imageUrl(rig.client->imageApi()).contains(QLatin1String("/Images/Thumb")));
        const RecordingItem primary = RecordingItem::fromJson(json{{"Id", "x"}, {"ImageTags", {{"Primary", "p"}}}});
        QVERIFY(primary.imageUrl(rig.client->imageApi()).contains(QLatin1String("maxHeight=300")));
        // The item has no image tags, so the URL must name the parent's id "par", not its own "x".
        const RecordingItem parent = RecordingItem::fromJson(json{{"Id", "x"}, {"ParentThumbItemId", "par"}});
        QVERIFY(parent.imageUrl(rig.client->imageApi()).contains(QLatin1String("/Items/par/Images/Thumb")));
        // With no image source at all the URL is empty, rather than one pointing at a picture the
        // item never announced.
        QVERIFY(RecordingItem::fromJson(json{{"Id", "x"}}).imageUrl(rig.client->imageApi()).isEmpty());
    }
};

TARVO_TEST_MAIN(TestRecordingsViewModels)
#include "test_recordings_view_models.moc"
