/*
 * Drives a ConnectivityListener without a window and checks what it asks the user interface to
 * show. Events go in through setters on the listener or as posts on a shared AppEventRelay, and
 * come out as signals whose count and arguments QSignalSpy objects keep. A fixture builds the
 * router, relay, bus and fake clock, opens "/home" and starts the listener, so the tests begin
 * with it running. Spaced notices depend on the fake clock, which the tests advance by hand. Fake
 * services log their calls in one list, so the order can be compared.
 */
#include "ui/navigation/app_router.h"
#include "ui/navigation/connectivity_listener.h"
#include "ui/navigation/route_observers.h"

#include "fakes/fake_clock.h"

#include <QSignalSpy>
#include "frame_end.h"
#include "test_registry.h"

using namespace tarvo;
using tarvo::test::endFrame;
using tarvo::test::FakeClock;

namespace {

// Members are built from top to bottom: the listener takes the router, relay, bus and clock, and
// the spies attach to the listener, so each must stay below what it uses. Destruction runs the
// other way, spies first.
struct ConnectivityFixture {
    AppRouter router;
    AppEventRelay relay;
    HomeRefreshBus bus;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    ConnectivityListener listener{router, relay, bus, clock};
    QSignalSpy snacks{&listener, &ConnectivityListener::snackBarRequested};
    QSignalSpy clears{&listener, &ConnectivityListener::clearSnackBarsRequested};
    QSignalSpy notices{&listener, &ConnectivityListener::notificationRequested};

    // The spies are already attached when this body runs, so a signal sent during start() would be
    // counted too.
    ConnectivityFixture()
    {
        router.go("/home");
        listener.start();
    }
};


// Stands in for the services and the lifecycle targets the application wires.
struct FakeNoticeServices : ConnectivityNoticeServices, AppLifecycleTargets {
    // The methods read these fields on every call, so a test can flip one after handing the object
    // over and the listener meets the new answer the next time it asks.
    bool mute = true;
    bool canShow = true;
    bool pending = false;
    // Both interfaces write to this one list, so a test can check the order across them.
    QStringList calls;

    bool muteChatBannersDuringPlayback() const override { return mute; }
    bool canShowNotices() const override { return canShow; }
    void showSeerrNotification(const QVariantMap &event) override { calls << event.value("title").toString(); }
    bool serverMessagesHavePendingPopups() const override { return pending; }
    // Only logs the call: pending stays as the test set it, so a further change event would find
    // popups waiting again.
    void markServerMessagePopupsRead() override { calls << "read"; }
    void syncPlayDidEnterBackground() override { calls << "background"; }
    void syncPlayDidBecomeActive() override { calls << "active"; }
    void retroArtworkAppResumed() override { calls << "retro"; }
    void connectivityAppResumed() override { calls << "connectivity"; }
};

// Replaces a single text; the others still come from the base class.
struct GermanJoinTexts : ConnectivityNoticeTexts {
    QString syncPlayUserJoinedGroup(const QString &name) const override { return name + QStringLiteral(" ist beigetreten"); }
};

// Builds n badges titled A, B, C and so on, with icons Icon0, Icon1 and up. Index 3 alone is
// legendary, so a batch needs at least four badges to hold one that outranks the rest: unlocks(5)
// gives A to E with D the rarest. Titles stay letters up to n = 26.
AchievementUnlocks unlocks(int n, bool grouped = true)
{
    AchievementUnlocks u;
    u.grouped = grouped;
    for (int i = 0; i < n; ++i) {
        AchievementBadge badge;
        badge.title = QString(QChar('A' + i));
        badge.icon = QStringLiteral("Icon%1").arg(i);
        badge.rarity = i == 3 ? QStringLiteral("legendary") : QStringLiteral("rare");
        u.badges << badge;
    }
    return u;
}

// A photo with empty text is a valid mix: it makes the listener find another body for the notice.
ChatThread chatThread(const QString &id, const QString &name, const QString &text, bool photo)
{
    ChatThread thread;
    thread.conversationId = id;
    thread.otherUserName = name;
    thread.lastMessage = text;
    thread.hasAttachment = photo;
    return thread;
}

} // namespace

class TestConnectivityListener : public QObject {
    Q_OBJECT

private slots:
    void onlineNotices()
    {
        ConnectivityFixture f;
        f.listener.setOnline(true); // first value: no notice
        f.listener.setActiveServerReachable(true);
        endFrame(f.router);
        QCOMPARE(f.snacks.count(), 0);

        f.listener.setOnline(false);
        // The repeated value must not give a second notice: after the return to online the total
        // is 2, not 3.
        f.listener.setOnline(false);
        // The notice may need turns of the event loop, so QTRY keeps processing events until the
        // count fits or its timeout passes.
        QTRY_COMPARE(f.snacks.count(), 1);
        QCOMPARE(f.snacks.first().at(0).toString(), QStringLiteral("You are offline."));
        QCOMPARE(f.snacks.first().at(1).toInt(), 3000);
        f.listener.setOnline(true);
        QTRY_COMPARE(f.snacks.count(), 2);
        QCOMPARE(f.snacks.last().at(0).toString(), QStringLiteral("Back online. Syncing progress..."));
        // Two notices, two requests to clear: the second offline call must not add one either.
        QCOMPARE(f.clears.count(), 2);
    }

    void reachabilityRefreshesHome()
    {
        ConnectivityFixture f;
        f.listener.setActiveServerReachable(true);
        f.listener.setActiveServerReachable(false);
        // The drop from reachable to unreachable leaves a refresh waiting on the bus and shows no
        // snack bar.
        QTRY_VERIFY(f.bus.pending()); // no home screen listening
        QCOMPARE(f.snacks.count(), 0);
        QObject home;
        f.bus.addListener(&home);
        f.listener.setActiveServerReachable(true);
        QTRY_COMPARE(f.bus.counter(), 1);
    }

    // A service created after the listener started still reaches the user.
    void downloadErrorsThroughTheRelay()
    {
        ConnectivityFixture f;
        struct LateDownloadService : QObject {
            explicit LateDownloadService(AppEventRelay &relay) : relay(relay) {}
            void fail(const QString &text) { relay.postDownloadError(text); }
            AppEventRelay &relay;
        };
        // A second listener on the same relay, with its own spy. The fixture's listener runs as
        // well, but its signals go to f.snacks and do not count here.
        ConnectivityListener shared(f.router, f.relay, f.bus, f.clock);
        QSignalSpy snacks(&shared, &ConnectivityListener::snackBarRequested);
        shared.start();
        LateDownloadService late(f.relay);
        late.fail(QStringLiteral("Disk full"));
        // A plain compare right after the post: the relay has to deliver within the call, with no
        // event loop turn in between.
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(0).toString(), QStringLiteral("Disk full"));
        QCOMPARE(snacks.first().at(1).toInt(), 5000);
        QCOMPARE(snacks.first().at(2).toBool(), true);
        shared.stop();
        // The relay still takes posts after stop(), but this listener must no longer react to
        // them.
        late.fail(QStringLiteral("again"));
        QCOMPARE(snacks.count(), 1);
    }

    void syncPlayNotices()
    {
        ConnectivityFixture f;
        QSignalSpy dialog(&f.listener, &ConnectivityListener::accessDeniedDialogRequested);
        f.relay.postSyncPlayUserJoined(QStringLiteral("Ana"));
        f.relay.postSyncPlayUserLeft(QStringLiteral("Ben"));
        QCOMPARE(f.snacks.at(0).at(0).toString(), QStringLiteral("Ana joined SyncPlay group"));
        QCOMPARE(f.snacks.at(1).at(0).toString(), QStringLiteral("Ben left SyncPlay group"));
        f.relay.postSyncPlayLibraryAccessDenied();
        QCOMPARE(dialog.count(), 1);
        QCOMPARE(dialog.first().at(0).toString(), QStringLiteral("SyncPlay access denied"));

        // New texts apply to events posted from here on, without restarting the listener.
        f.listener.setTexts(std::make_shared<GermanJoinTexts>());
        f.relay.postSyncPlayUserJoined(QStringLiteral("Ana"));
        QCOMPARE(f.snacks.last().at(0).toString(), QStringLiteral("Ana ist beigetreten"));
    }

    void groupedUnlocks()
    {
        ConnectivityFixture f;
        // Five badges in a grouped batch become one notice: the title carries the count, the body
        // the first three titles, and the remaining 5 - 3 = 2 become "+2 more".
        f.relay.postAchievementUnlocks(unlocks(5));
        QCOMPARE(f.notices.count(), 1);
        const auto n = f.notices.first();
        QCOMPARE(n.at(0).toString(), QStringLiteral("5 achievements unlocked"));
        QCOMPARE(n.at(1).toString(), QStringLiteral("A, B, C +2 more"));
        // The badge was posted as "Icon3", so the name must arrive in lower case.
        QCOMPARE(n.at(2).toString(), QStringLiteral("icon3")); // the rarest badge
        QCOMPARE(n.at(3).toString(), QStringLiteral("achievements"));
    }

    void separateUnlocksAreSpaced()
    {
        ConnectivityFixture f;
        // This batch is marked as grouped too, yet three badges are still announced one by one,
        // the first at once.
        f.relay.postAchievementUnlocks(unlocks(3));
        QCOMPARE(f.notices.count(), 1);
        QCOMPARE(f.notices.first().at(0).toString(), QStringLiteral("Achievement unlocked"));
        QCOMPARE(f.notices.first().at(1).toString(), QStringLiteral("A"));
        // The others wait one spacing after another.
        const int spacing = ConnectivityListener::kUnlockSpacingMs;
        QCOMPARE(f.listener.pendingNoticeDelays(), QList<int>({spacing, 2 * spacing}));
        f.clock->advance(spacing - 1);
        QCOMPARE(f.notices.count(), 1);
        f.clock->advance(1);
        QCOMPARE(f.notices.count(), 2);
        QCOMPARE(f.notices.last().at(1).toString(), QStringLiteral("B"));
        // B has left the list, while C keeps 2 * spacing although one spacing has passed: the list
        // holds the delays as scheduled, not the time left.
        QCOMPARE(f.listener.pendingNoticeDelays(), QList<int>({2 * spacing}));
        f.clock->advance(spacing);
        QCOMPARE(f.notices.count(), 3);
        QCOMPARE(f.notices.last().at(1).toString(), QStringLiteral("C"));

        // A notice that falls due while none can be shown is skipped.
        const auto services = std::make_shared<FakeNoticeServices>();
        f.listener.setServices(services);
        f.relay.postAchievementUnlocks(unlocks(2, false));
        services->canShow = false;
        f.clock->advance(spacing);
        QVERIFY(f.listener.pendingNoticeDelays().isEmpty());
        // Three from the first batch plus the first of the new pair, which showed at once. The
        // second left the queue without being shown.
        QCOMPARE(f.notices.count(), 4);
    }

    void mutedDuringPlayback()
    {
        ConnectivityFixture f;
        // The player page on top makes the next events count as during playback. No services are
        // set yet, so chat has to be muted by default.
        f.router.push("/player/video");
        AchievementUnlocks muted = unlocks(1);
        muted.muteDuringPlayback = true;
        f.relay.postAchievementUnlocks(muted);
        f.relay.postChatMessage(chatThread(QStringLiteral("t1"), QStringLiteral("Ana"), QStringLiteral("hi"), false));
        QCOMPARE(f.notices.count(), 0);

        const auto services = std::make_shared<FakeNoticeServices>();
        services->mute = false;
        f.listener.setServices(services);
        f.relay.postChatMessage(chatThread(QStringLiteral("t1"), QStringLiteral("Ana"), QString(), true));
        QCOMPARE(f.notices.count(), 1);
        QCOMPARE(f.notices.first().at(0).toString(), QStringLiteral("New message from Ana"));
        QCOMPARE(f.notices.first().at(1).toString(), QStringLiteral("Photo"));
        QCOMPARE(f.notices.first().at(4).toString(), QStringLiteral("t1"));
    }

    void forwardsToServices()
    {
        ConnectivityFixture f;
        QSignalSpy messages(&f.listener, &ConnectivityListener::serverMessagesDialogRequested);
        const auto services = std::make_shared<FakeNoticeServices>();
        f.listener.setServices(services);
        // The same object plays both roles, so the listener is given it twice, once for each
        // interface.
        f.listener.setLifecycleTargets(services);

        f.relay.postServerMessagesChanged();
        // With no popups pending, the event opens no dialog and marks nothing as read, which is
        // why the final list has a single "read".
        QCOMPARE(messages.count(), 0);
        services->pending = true;
        f.relay.postServerMessagesChanged();
        QCOMPARE(messages.count(), 1);
        f.relay.postSeerrNotification({{"title", "Request approved"}});
        // Hidden followed by Inactive must log "background" once, and the return to Active calls
        // the three resume targets in the order compared below.
        f.listener.handleApplicationState(Qt::ApplicationHidden);
        f.listener.handleApplicationState(Qt::ApplicationInactive);
        f.listener.handleApplicationState(Qt::ApplicationActive);
        QCOMPARE(services->calls, QStringList({"read", "Request approved", "background", "active", "retro", "connectivity"}));
    }
};

// A Q_OBJECT class defined in a .cpp file needs the matching .moc include at the end of that file;
// without it the program does not link.
TARVO_TEST_GUILESS_MAIN(TestConnectivityListener)
#include "test_connectivity_listener.moc"
