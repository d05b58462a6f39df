// The user-data cache, the progress-row refresh schedule, the memo of session loads, and the
// desktop's update check and stage announcer.
#include "data/services/app_update_service.h"
#include "data/services/crash_report_service.h"
#include "data/services/discord_stage_announcer.h"
#include "data/services/progress_refresh_coordinator.h"
#include "data/services/session_request_cache.h"
#include "data/services/user_data_sync.h"
#include "auth/services/socket_handler.h"
#include "di/modules/app_module.h"
#include "util/services/service_registry.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"

#include "await_task.h"
#include "session_test_env.h"

#include "test_registry.h"
#include <QSignalSpy>

#include <stdexcept>

using namespace tarvo;
using namespace tarvo::test;
using namespace std::chrono_literals;

namespace {

// Holds a load open until the test opens the gate. Coroutine parameters are copied into the
// coroutine's frame, while a lambda's captures are not, so the loaders below can be plain lambdas
// that call this. The gate is passed as a pointer and must outlive the task.
QCoro::Task<int> gatedValue(Gate *gate, int value)
{
    co_await gate->wait();
    co_return value;
}

// Fails after the wait, so the exception comes out of the task and not out of the call that made
// it.
QCoro::Task<int> gatedFailure(Gate *gate)
{
    co_await gate->wait();
    throw std::runtime_error("load failed");
}

QCoro::Task<int> readyValue(int value) { co_return value; }

QCoro::Task<void> gatedRefresh(Gate *gate, bool fail)
{
    co_await gate->wait();
    if (fail)
        throw std::runtime_error("refresh failed");
}

} // namespace

// Time and completion are both driven by hand: a Gate decides when a load ends, and a FakeClock
// decides how old a value is and when a timer fires. No test here waits for real seconds.
class TestSessionCaches : public QObject {
    Q_OBJECT

private slots:
    void requestCacheSharesLoadsAndKeepsFour()
    {
        const auto clock = std::make_shared<test::FakeClock>();
        SessionRequestCache<int> cache(clock);
        Gate gate;
        int calls = 0;
        auto gated = [&](int value) {
            // value is captured by copy because the parameter is gone once gated() has returned,
            // while the loader runs later. The outer locals are captured by reference and outlive
            // the cache calls.
            return SessionRequestCache<int>::Loader([&, value] {
                ++calls;
                return gatedValue(&gate, value);
            });
        };

        // Two callers while the load runs share one loader call.
        auto first = cache.load("a", gated(1));
        // This loader would give 2. Both callers getting 1 shows that it was not run.
        auto second = cache.load("a", gated(2));
        // Nothing has been awaited yet, so load() starts the loader at once.
        QCOMPARE(calls, 1);
        QVERIFY(cache.isLoading("a"));
        gate.open();
        QCOMPARE(awaitTask(std::move(first)), 1);
        QCOMPARE(awaitTask(std::move(second)), 1);
        QVERIFY(!cache.isLoading("a"));

        // Reused within the time to live, reloaded after it, and on force.
        auto ready = [&](int value) {
            return SessionRequestCache<int>::Loader([&calls, value] {
                ++calls;
                return readyValue(value);
            });
        };
        QCOMPARE(awaitTask(cache.load("a", ready(3), false, 60s)), 1);
        QCOMPARE(calls, 1);
        QCOMPARE(awaitTask(cache.load("a", ready(3))), 1); // the same instant
        // The value is now 61 seconds old. The age limit belongs to the lookup, not to the entry:
        // with 600 seconds it is still found, with 60 it is not.
        clock->advance(61s);
        QCOMPARE(*cache.peek("a", 600s), 1);
        QVERIFY(!cache.peek("a", 60s));
        QCOMPARE(awaitTask(cache.load("a", ready(4), false, 60s)), 4);
        // The value 4 was saved at this same instant, yet force loads again. That makes three
        // loader calls: 1, 4 and 5.
        QCOMPARE(awaitTask(cache.load("a", ready(5), true, 60s)), 5);
        QCOMPARE(calls, 3);

        // A fifth saved key evicts the oldest one.
        for (const char *key : {"b", "c", "d", "e"})
            awaitTask(cache.load(key, ready(9)));
        // The clock does not move during these loads, so "a" and the four others carry the same
        // time. "a" was saved first and is the one to go.
        QCOMPARE(cache.savedCount(), 4);
        QVERIFY(!cache.peek("a", 3600s));
        QCOMPARE(*cache.peek("b", 3600s), 9);
    }

    void requestCacheFailuresReachEveryCallerAndAreNotKept()
    {
        SessionRequestCache<int> cache;
        Gate gate;
        auto failing = SessionRequestCache<int>::Loader([&gate] { return gatedFailure(&gate); });
        auto first = cache.load("k", failing);
        auto second = cache.load("k", failing);
        gate.open();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(first)));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(second)));
        // The failed load must clear its loading mark and save nothing; otherwise later callers
        // would join a dead load or get no fresh try.
        QVERIFY(!cache.isLoading("k"));
        QCOMPARE(cache.savedCount(), 0);

        // A loader that throws before it returns a task fails the same way.
        auto throwsAtOnce = SessionRequestCache<int>::Loader([]() -> QCoro::Task<int> {
            // The body has no co_await or co_return, so this is an ordinary function, not a
            // coroutine. The exception leaves the call itself, before there is a task, and load()
            // has to clear the loading mark on that path too.
            throw std::runtime_error("no loader");
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(cache.load("k", throwsAtOnce)));
        QVERIFY(!cache.isLoading("k"));
    }

    // What the server sends is an item's whole user data: a value it leaves
    // out is gone from the item. A local change is a patch: what it leaves
    // out stays.
    void serverUserDataReplacesWhatItLeavesOut_data()
    {
        QTest::addColumn<bool>("fromServer");
        QTest::newRow("the server's message") << true;
        QTest::newRow("a local change") << false;
    }
    void serverUserDataReplacesWhatItLeavesOut()
    {
        QFETCH(bool, fromServer);
        // The update below names just Played and the position. Percentage, rating and likes are
        // the values that tell replacing from patching.
        const AggregatedItem before(QStringLiteral("film"), QStringLiteral("s"),
                                    nlohmann::json{{"Id", "film"},
                                                   {"UserData",
                                                    {{"Played", false}, {"PlaybackPositionTicks", 600}, {"PlayedPercentage", 10.0},
                                                     {"Rating", 8.0}, {"Likes", true}}}});
        UserDataSync cache;
        const nlohmann::json played = {{"Played", true}, {"PlaybackPositionTicks", 0}};
        if (fromServer) {
            // The socket is destroyed at the end of this block, so apply() works from what the
            // cache stored when the signal was emitted.
            SocketHandler socket;
            // Bound as "U-1" while the message says "u1": user ids are compared without regard to
            // case and dashes.
            cache.bindTo(socket, QStringLiteral("U-1"));
            nlohmann::json entry = played;
            entry["ItemId"] = "film";
            emit socket.events(UserDataChangedMessage{QStringLiteral("u1"), {entry}});
        } else {
            cache.publish(QStringLiteral("film"), played);
        }
        const AggregatedItem after = cache.apply(before);
        QVERIFY(after.isPlayed());
        QCOMPARE(after.playbackPositionTicks().value_or(-1), std::int64_t(0));
        // These three are left out of the update, so they survive a local patch and vanish after a
        // server message.
        QCOMPARE(after.playedPercentage().has_value(), !fromServer);
        QCOMPARE(after.personalRating().has_value(), !fromServer);
        QCOMPARE(after.personalRatingLikes().has_value(), !fromServer);
        // Applied again, nothing changes: the same item.
        QVERIFY(cache.apply(after).rawData() == after.rawData());
    }

    void progressRefreshDebouncesAndNeverOverlaps()
    {
        auto timers = std::make_shared<FakeClock>();
        SocketHandler socket;
        Gate gate;
        bool enabled = true;
        bool failNext = false;
        QList<bool> changes;
        int refreshes = 0;
        ProgressRefreshCoordinator coordinator(
            socket, [&] { return enabled; }, [&](bool library) { changes << library; },
            [&] {
                ++refreshes;
                // std::exchange clears the flag as it is read, so one reload fails and the
                // following ones succeed.
                return gatedRefresh(&gate, std::exchange(failNext, false));
            },
            "AB-cd", timers);
        // The timers are found by the order in which the coordinator creates them, debounce first.
        // Changing that order in its constructor breaks this test.
        FakeTimer &debounce = *timers->timers().at(0);
        FakeTimer &fallback = *timers->timers().at(1);
        QVERIFY(fallback.isActive());
        QCOMPARE(fallback.interval(), 60000ms);

        // Inactive: changes are noted, nothing reloads.
        emit socket.events(LibraryChangedMessage{});
        // true marks a library change and false a change of user data.
        QCOMPARE(changes, QList<bool>({true}));
        QVERIFY(!debounce.isActive());

        // Becoming active reloads within the debounce; a burst gives one reload.
        coordinator.setActive(true);
        QVERIFY(debounce.isActive());
        QCOMPARE(debounce.interval(), 2000ms);
        // "abcd" matches the coordinator's "AB-cd", the other user is ignored, and a new
        // connection counts as a library change. That adds false and true to the list.
        emit socket.events(UserDataChangedMessage{"abcd", {}});
        emit socket.events(UserDataChangedMessage{"someone-else", {}});
        emit socket.connections();
        QCOMPARE(changes, QList<bool>({true, false, true}));
        debounce.fire();
        QCOMPARE(refreshes, 1);
        // The reload is still held at the gate. The flag set next therefore misses it and makes
        // the second reload fail.
        QVERIFY(coordinator.isRunning());

        // Changes during the reload give exactly one more after it; a failing
        // reload keeps the schedule.
        failNext = true;
        emit socket.events(LibraryChangedMessage{});
        emit socket.events(LibraryChangedMessage{});
        // While a reload runs, changes are just remembered. Starting the debounce here could let a
        // second reload overlap the first.
        QVERIFY(!debounce.isActive());
        gate.open();
        QVERIFY(!coordinator.isRunning());
        // The end of the reload starts the debounce for the two remembered changes, which together
        // give one reload.
        QVERIFY(debounce.isActive());
        debounce.fire();
        QCOMPARE(refreshes, 2);
        gate.open();
        // The failed reload neither starts a retry nor lets its exception out, and no change came
        // in while it ran.
        QVERIFY(!debounce.isActive());

        // The fallback marks dirty without the change callback; going inactive
        // cancels the pending reload.
        const auto changesBefore = changes.size();
        fallback.fire();
        QVERIFY(debounce.isActive());
        QCOMPARE(changes.size(), changesBefore);
        coordinator.setActive(false);
        QVERIFY(!debounce.isActive());

        // Disabled: events neither call back nor reload.
        coordinator.setActive(true);
        debounce.fire();
        gate.open();
        // The third reload shows that the earlier failure did not leave the coordinator stuck as
        // running.
        QCOMPARE(refreshes, 3);
        enabled = false;
        emit socket.events(LibraryChangedMessage{});
        fallback.fire();
        QCOMPARE(changes.size(), changesBefore);
        QVERIFY(!debounce.isActive());

        // Enabled again on purpose, so that the silence after dispose() is due to dispose() and
        // not to the flag.
        enabled = true;
        coordinator.dispose();
        emit socket.events(LibraryChangedMessage{});
        QCOMPARE(changes.size(), changesBefore);
        QVERIFY(!fallback.isActive());
    }

    void desktopUpdateCheckAndAnnouncerDoNothing()
    {
        AppUpdateService updates(nullptr, nullptr);
        // Repeated so that a first call which changes some state would show in the later ones.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!awaitTask(updates.checkForUpdateIfDue()));
            const DesktopUpdateCheckResult result = awaitTask(updates.checkForUpdateNowDetailed());
            QCOMPARE(result.status, DesktopUpdateCheckStatus::unsupportedPlatform);
            QVERIFY(!result.update);
        }

        // The registered service answers the same.
        QTemporaryDir dir;
        auto store = std::make_shared<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
        store->initBlocking();
        ServiceRegistry registry;
        registry.registerSingleton(store);
        registry.registerSingleton(std::make_shared<UserPreferences>(*store));
        // The store and the preferences are registered before this call, so both are in the
        // registry when the service is resolved.
        registerAppUpdateService(registry);
        const auto registered = registry.get<AppUpdateService>();
        QCOMPARE(awaitTask(registered->checkForUpdateNowDetailed()).status, DesktopUpdateCheckStatus::unsupportedPlatform);

        auto secrets = std::make_shared<MemorySecretStore>();
        DiscordStageAnnouncer announcer(secrets);
        QSignalSpy status(&announcer, &DiscordStageAnnouncer::statusChanged);
        for (int i = 0; i < 3; ++i)
            awaitTask(announcer.onPlaybackStarted());
        QCOMPARE(announcer.status(), QStringLiteral("Announcements are off."));
        // The "off" text is there from the start and is not announced as a change.
        QCOMPARE(status.size(), 0);
        QVERIFY(secrets->values().isEmpty());

        awaitTask(announcer.writeWebhookUrl("http://127.0.0.1:9/hook"));
        awaitTask(announcer.writeAnnouncementRole(QStringLiteral("stage")));
        QCOMPARE(*awaitTask(announcer.readWebhookUrl()), QStringLiteral("http://127.0.0.1:9/hook"));
        QCOMPARE(*awaitTask(announcer.readAnnouncementRole()), QStringLiteral("stage"));
        // Writing nullopt removes the entry and does not store an empty value, which is why the
        // secret store ends up empty.
        awaitTask(announcer.writeAnnouncementRole(std::nullopt));
        awaitTask(announcer.deleteWebhookUrl());
        QVERIFY(secrets->values().isEmpty());
    }

    // Pending crash reports keep the newest three and drop those older than
    // two weeks on the clock they were stamped with.
    void crashReportsKeepThreeAndAgeOut()
    {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("prefs.json")));
        store.initBlocking();
        UserPreferences preferences(store);
        const auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
        CrashReportService crashes(&preferences, nullptr, {}, clock);
        // Loads the reports anew on each call, so it sees what the service keeps at the clock's
        // present time.
        const auto signatures = [&crashes] {
            QStringList out;
            for (const CrashReportService::PendingReport &report : crashes.loadPending())
                out << report.signature;
            return out;
        };
        // The reports are stamped at 8:00 on 1, 2, 3 and 4 January. The fourth pushes out "a", the
        // oldest.
        for (const char *signature : {"a", "b", "c", "d"}) {
            awaitTask(crashes.record(QString::fromLatin1(signature), QStringLiteral("trace")));
            clock->advance(std::chrono::hours(24));
        }
        QCOMPARE(signatures(), (QStringList{"b", "c", "d"}));
        QCOMPARE(crashes.loadPending().constFirst().time, QDateTime(QDate(2025, 1, 2), QTime(8, 0)));

        // "b" was stamped on day 2: two weeks later it is gone, "c" not yet.
        clock->setNow(QDateTime(QDate(2025, 1, 16), QTime(8, 0)));
        // "b" is exactly 14 days old, so reaching the limit is enough to be dropped; "c" is 13
        // days old. Nothing was recorded since, so loadPending() applies the age limit itself.
        QCOMPARE(signatures(), (QStringList{"c", "d"}));
    }
};

TARVO_TEST_GUILESS_MAIN(TestSessionCaches)
#include "test_session_caches.moc"
