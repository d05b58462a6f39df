/*
 * Checks how an external link becomes a route and when that route is opened. DeepLinkService turns
 * a link into a location, and DeepLinkNavigator holds it until start-up, sign-in or the first-run
 * setup lets it through, switching to the user the link names where the rules allow it. A fixture
 * joins a fake session store, a router and a navigator with very long waits, and tests shorten the
 * wait they want to see run out. The tests then change the fake's fields or the route, and let the
 * event loop run until the expected location, pending count or signal appears.
 */
#include "ui/navigation/app_router.h"
#include "ui/navigation/deep_link_navigator.h"
#include "ui/navigation/frame_scheduler.h"

#include <QSignalSpy>
#include "frame_end.h"
#include "test_registry.h"

#include <QHash>
#include <QSet>

using namespace tarvo;
using tarvo::test::endFrame;

namespace {

// Session store in memory. Its answers come from plain fields read at each call, so a test can
// change them between two steps of a wait.
class FakeSessions : public DeepLinkSessions {
public:
    std::optional<QString> user;
    bool ready = true;
    QHash<QString, QStringList> usersByServer;
    bool always = false;
    QSet<QString> pins;
    bool kids = false;
    bool switchAnswer = true;
    bool switchThrows = false;
    QStringList switches;

    std::optional<QString> currentUserId() const override { return user; }
    bool sessionReady() const override { return ready; }
    // A server counts as stored once it has a key in the map, even if its user list is empty.
    bool isStoredServer(const QString &serverId) const override { return usersByServer.contains(serverId); }
    QStringList storedServersWithUser(const QString &userId) const override
    {
        // QHash has no fixed order, so with several matches nothing may depend on which server
        // comes first.
        QStringList out;
        for (auto it = usersByServer.cbegin(); it != usersByServer.cend(); ++it) {
            if (it.value().contains(userId))
                out << it.key();
        }
        return out;
    }
    bool alwaysAuthenticate() const override { return always; }
    bool pinEnabled(const QString &userId) const override { return pins.contains(userId); }
    bool kidsMode() const override { return kids; }
    QCoro::Task<> loadStoredServers() override { co_return; }
    // Finishes without suspending. On success the user is changed before the signal goes out, so a
    // slot that asks for currentUserId() gets the new one. A refusal returns false, keeps the user
    // and sends no signal.
    QCoro::Task<bool> switchCurrentSession(const QString &serverId, const QString &userId) override
    {
        // Logged before the throw and the answer, so failed and refused attempts appear in the
        // list as well.
        switches << serverId + QLatin1Char('/') + userId;
        // Thrown inside a coroutine, the exception is kept in the task and reaches the caller at
        // its co_await, not at the call.
        if (switchThrows)
            throw std::runtime_error("server gone");
        if (switchAnswer) {
            user = userId;
            emit sessionStateChanged();
        }
        co_return switchAnswer;
    }
};

// The navigator holds a reference to the router and a pointer to the sessions, so both must be
// declared before it and outlive it.
struct DeepLinkFixture {
    FakeSessions sessions;
    AppRouter router;
    DeepLinkNavigator navigator{router, &sessions, Clock::system()};

    DeepLinkFixture()
    {
        NavigationEnvironment env;
        // Reads the user at each call, so a later sign-in needs no new environment. It captures
        // the fixture's address, so the fixture must not be copied or moved.
        env.currentUserId = [this] { return sessions.user; };
        router.setEnvironment(env);
        // Quick checks; the waits that run out are the tests' own to shorten.
        DeepLinkNavigator::Timings t;
        // 6000 checks at 10 ms make 60 seconds, and the other two waits are ten minutes each. All
        // are far beyond the default QTRY timeout of 5 seconds, so none of them can be what ends a
        // wait in a test that keeps these values.
        t.settleIntervalMs = 10;
        t.settleChecks = 6000;
        t.pendingLifetimeMs = 600'000;
        t.readyWaitMs = 600'000;
        navigator.setTimings(t);
    }
    void shorten(int settleChecks, int pendingLifetimeMs, int readyWaitMs)
    {
        // Starts from the timings in use, so the 10 ms interval between checks stays: 60 checks
        // then last about 600 ms.
        DeepLinkNavigator::Timings t = navigator.timings();
        t.settleChecks = settleChecks;
        t.pendingLifetimeMs = pendingLifetimeMs;
        t.readyWaitMs = readyWaitMs;
        navigator.setTimings(t);
    }
};


} // namespace

class TestDeepLinks : public QObject {
    Q_OBJECT

private slots:
    void routeForDeepLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("location"); // empty: ignored

        QTest::newRow("play") << "velkora://play?id=X" << "/item/X?autoPlay=true";
        QTest::newRow("other scheme name") << "tarvotv://item?id=X" << "/item/X";
        // The %20 is decoded to a space and written back as "+" in the new query, so the value is
        // encoded again, not copied through.
        QTest::newRow("server and user")
            << "tarvotv://item?id=X&serverId=S%201&userId=U" << "/item/X?serverId=S+1&userId=U";
        // A parameter that is present but empty is treated as absent, and autoPlay follows the
        // ids.
        QTest::newRow("empty server left out") << "velkora://play?id=X&serverId=&userId=U"
                                               << "/item/X?userId=U&autoPlay=true";
        // QUrl turns the scheme into lower case when it parses the link, so the spelling does not
        // matter.
        QTest::newRow("scheme case") << "TarvoTV://play?id=X" << "/item/X?autoPlay=true";
        // The id has to stay one path segment. Decoded in place it would give "/item/../admin?x",
        // which is a different path with a query.
        QTest::newRow("id is encoded") << "velkora://item?id=..%2Fadmin%3Fx" << "/item/..%2Fadmin%3Fx";
        QTest::newRow("no id") << "velkora://play?serverId=S" << "";
        QTest::newRow("empty id") << "velkora://play?id=" << "";
        QTest::newRow("web link") << "https://example.invalid/?id=X" << "";
    }

    void routeForDeepLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, location);
        // An ignored link gives no value, which is turned into an empty string here to match the
        // empty cells of the table.
        QCOMPARE(DeepLinkService::routeForDeepLink(QUrl(link)).value_or(QString()), location);
    }

    void encodedIdOpensTheItemPage()
    {
        DeepLinkFixture f;
        f.sessions.user = QStringLiteral("u1");
        f.router.go("/home");
        DeepLinkService service(f.router, &f.sessions, Clock::system());
        QSignalSpy opened(&service.navigator(), &DeepLinkNavigator::navigated);
        service.handleIncomingLink("velkora://item?id=..%2Fadmin");
        QCOMPARE(f.router.location(), QStringLiteral("/home")); // not listening yet
        service.startListener();
        service.handleIncomingLink("velkora://item?id=..%2Fadmin");
        QTRY_COMPARE(f.router.currentPage()->screen(), QStringLiteral("ItemDetailScreen"));
        // The id is decoded only after the route has matched: the page gets "../admin" as plain
        // data while the route is still the item page.
        QCOMPARE(f.router.currentPage()->args().value("itemId").toString(), QStringLiteral("../admin"));
        // The link that came before the listener was not kept for later.
        endFrame(f.router);
        QCOMPARE(opened.count(), 1);
    }

    void signedInOpensAtOnce()
    {
        DeepLinkFixture f;
        f.sessions.user = QStringLiteral("u1");
        f.router.go("/home");
        f.navigator.navigateWhenReady("/item/X?autoPlay=true");
        // With a user signed in and home open the link never joins the pending ones, but the
        // navigation itself still comes a few event loop turns later.
        QCOMPARE(f.navigator.pendingCount(), 0);
        QTRY_COMPARE(f.router.location(), QStringLiteral("/item/X?autoPlay=true"));
    }

    // The waits inside the navigator resume through queued calls on their
    // waiter objects: deferred deletes sent before those calls (as qWait and
    // nested loops do) must not lose them.
    void deferredDeletesFirstDoNotStallTheWaits()
    {
        DeepLinkFixture f;
        f.sessions.user = QStringLiteral("u1");
        f.router.go("/home");
        f.navigator.navigateWhenReady("/item/X");
        QCoreApplication::processEvents(); // the settle check emits
        // Passing the event type sends the deferred deletes alone and leaves the queued calls for
        // later, which is the order that could lose a wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE(f.router.location(), QStringLiteral("/item/X"));

        bool frameEnded = false;
        // The closure is a temporary that is gone after this statement, while the coroutine may
        // still be suspended. Captures would dangle, so the scheduler and the flag come in as
        // reference parameters to objects that live on in the test.
        auto frame = [](const FrameScheduler &frames, bool &ended) -> QCoro::Task<> {
            co_await frames.frameEnd();
            ended = true;
        }(f.router.frames(), frameEnded);
        QCoreApplication::processEvents(); // no window: the frame ends on the next turn
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(frameEnded);
    }

    void waitsForStartupAndHome()
    {
        DeepLinkFixture f;
        f.router.start();
        QSignalSpy opened(&f.navigator, &DeepLinkNavigator::navigated);
        // Start-up is still running and nobody is signed in, so the link is stored, and a whole
        // frame passes without opening it.
        f.navigator.navigateWhenReady("/item/X");
        QCOMPARE(f.navigator.pendingCount(), 1);
        endFrame(f.router);
        QCOMPARE(opened.count(), 0);
        f.sessions.user = QStringLiteral("u1");
        // Reaching home with a user releases the stored link; the test does not hand it in again.
        f.router.go("/home");
        QTRY_COMPARE(f.router.location(), QStringLiteral("/item/X"));
        QCOMPARE(f.navigator.pendingCount(), 0);
        QCOMPARE(opened.count(), 1);
    }

    // A link that the first-run setup turned away (signed in, the setup
    // due) waits for the setup to leave for home, then opens.
    void heldWhileTheSetupRuns()
    {
        DeepLinkFixture f;
        bool setupDue = true;
        // This is a fresh environment, not the fixture's, so the user lookup has to be set again
        // along with the setup check.
        NavigationEnvironment env;
        env.currentUserId = [&f] { return f.sessions.user; };
        env.shouldRunSetupWizard = [&setupDue] { return setupDue; };
        f.router.setEnvironment(env);
        f.sessions.user = QStringLiteral("u1");
        // While the setup is due, a request for home ends on the setup page.
        f.router.go("/home");
        QCOMPARE(f.router.path(), QStringLiteral("/setup"));
        QSignalSpy held(&f.navigator, &DeepLinkNavigator::heldForSetup);
        QSignalSpy opened(&f.navigator, &DeepLinkNavigator::navigated);
        QSignalSpy dropped(&f.navigator, &DeepLinkNavigator::dropped);
        f.navigator.navigateWhenReady("/item/X?autoPlay=true");
        // A link turned away by the setup must be reported by heldForSetup and not by navigated,
        // and it counts as pending again with its query kept for later.
        QTRY_COMPARE(held.count(), 1);
        QCOMPARE(f.router.path(), QStringLiteral("/setup"));
        QCOMPARE(f.navigator.pendingCount(), 1);
        QCOMPARE(opened.count(), 0);
        // The setup's own steps stay on its page; it ends by going home.
        setupDue = false;
        f.router.go("/home");
        QTRY_COMPARE(f.router.location(), QStringLiteral("/item/X?autoPlay=true"));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(dropped.count(), 0);
        QCOMPARE(f.navigator.pendingCount(), 0);
    }

    void dropsAfterItsLifetime()
    {
        DeepLinkFixture f;
        // 200 ms leaves time for the checks below to see the link still pending, and runs out well
        // within the QTRY timeout.
        f.shorten(6000, 200, 600'000);
        f.router.start();
        QSignalSpy dropped(&f.navigator, &DeepLinkNavigator::dropped);
        f.navigator.navigateWhenReady("/item/X");
        QCOMPARE(f.navigator.pendingCount(), 1);
        QCOMPARE(dropped.count(), 0);
        QTRY_COMPARE(dropped.count(), 1);
        QCOMPARE(f.navigator.pendingCount(), 0);
        // Home, later, does not bring it back.
        QSignalSpy opened(&f.navigator, &DeepLinkNavigator::navigated);
        f.sessions.user = QStringLiteral("u1");
        f.router.go("/home");
        endFrame(f.router);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(f.router.location(), QStringLiteral("/home"));
    }

    void switchesToTheNamedUser_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("switched");
        // The first row allows the switch; each other row sets up one reason for the user to stay
        // u1.
        QTest::newRow("allowed") << "" << true;
        QTest::newRow("kids mode") << "kids" << false;
        QTest::newRow("always authenticate") << "always" << false;
        QTest::newRow("pin") << "pin" << false;
        QTest::newRow("user on two servers") << "two-servers" << false;
        QTest::newRow("switch refused") << "refused" << false;
        QTest::newRow("switch fails") << "throws" << false;
    }

    void switchesToTheNamedUser()
    {
        QFETCH(QString, setting);
        QFETCH(bool, switched);
        DeepLinkFixture f;
        f.sessions.user = QStringLiteral("u1");
        f.sessions.usersByServer = {{"S", {"u1", "u2"}}};
        f.sessions.kids = setting == QLatin1String("kids");
        f.sessions.always = setting == QLatin1String("always");
        if (setting.startsWith(QLatin1String("pin")))
            f.sessions.pins << QStringLiteral("u2");
        f.sessions.switchAnswer = setting != QLatin1String("refused");
        f.sessions.switchThrows = setting == QLatin1String("throws");
        QString link = QStringLiteral("/item/X?serverId=S&userId=u2");
        // Without a serverId the user has to be found on a single stored server. Here u2 is on
        // both S and T, so the link does not say which one is meant and no switch is made.
        if (setting == QLatin1String("two-servers")) {
            f.sessions.usersByServer.insert("T", {"u2"});
            link = QStringLiteral("/item/X?userId=u2");
        }
        f.router.go("/home");
        f.navigator.navigateWhenReady(link);
        // The item opens in every row: a blocked, refused or failed switch affects who is signed
        // in, not whether the page is shown. Only the path is compared, without the query.
        QTRY_COMPARE(f.router.path(), QStringLiteral("/item/X"));
        QCOMPARE(f.sessions.user, std::optional<QString>(switched ? QStringLiteral("u2") : QStringLiteral("u1")));
    }

    void linkForTheSignedInUserDoesNotSwitch()
    {
        DeepLinkFixture f;
        f.sessions.user = QStringLiteral("u2");
        f.sessions.usersByServer = {{"S", {"u2"}}};
        f.router.go("/home");
        f.navigator.navigateWhenReady("/item/X?serverId=S&userId=u2");
        QTRY_COMPARE(f.router.path(), QStringLiteral("/item/X"));
        // The log is checked because the user would be u2 with or without a needless switch.
        QVERIFY(f.sessions.switches.isEmpty());
    }

    // No session at start: the link signs its user in once start-up has
    // handed over and the session is ready.
    void pinsTheUserWhenNobodyIsSignedIn()
    {
        DeepLinkFixture f;
        f.sessions.ready = false;
        // The link below names no server. Since u2 is stored on S alone, it resolves to "S/u2".
        f.sessions.usersByServer = {{"S", {"u2"}}};
        f.router.start();
        f.navigator.navigateWhenReady("/item/X?userId=u2");
        QCOMPARE(f.navigator.pinStep(), DeepLinkNavigator::PinStep::StartupSettle);
        QVERIFY(f.sessions.switches.isEmpty()); // start-up has not handed over
        // Leaving the start page ends the start-up step, and the wait moves on to the session.
        f.router.go("/server-select");
        QTRY_COMPARE(f.navigator.pinStep(), DeepLinkNavigator::PinStep::ReadySession);
        QVERIFY(f.sessions.switches.isEmpty()); // session not ready yet
        f.sessions.ready = true;
        // Setting the field tells nobody, so the signal is sent by hand, and only after the new
        // value is in place for those who read it.
        emit f.sessions.sessionStateChanged();
        QTRY_COMPARE(f.sessions.switches, QStringList{"S/u2"});
        // The sign-in itself is enough to open the item; the test never goes to home.
        QTRY_COMPARE(f.router.path(), QStringLiteral("/item/X"));
        QCOMPARE(f.navigator.pendingCount(), 0);
    }

    void readyWaitRunsOut()
    {
        DeepLinkFixture f;
        f.shorten(6000, 600'000, 100);
        f.sessions.ready = false;
        f.sessions.usersByServer = {{"S", {"u2"}}};
        f.router.go("/server-select");
        f.navigator.navigateWhenReady("/item/X?serverId=S&userId=u2");
        // The session stays not ready and no signal is sent for it, so it is the 100 ms limit that
        // lets the sign-in go ahead.
        QVERIFY(f.sessions.switches.isEmpty());
        QTRY_COMPARE(f.sessions.switches, QStringList{"S/u2"}); // 100 ms later, counted as ready
        QTRY_COMPARE(f.router.path(), QStringLiteral("/item/X"));
    }

    // Before any session, a link never signs in a user behind a PIN, nor
    // moves a device in kids mode into another profile: it waits for home.
    void pinnedUserWithPinWaitsForHome_data()
    {
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("kids");
        QTest::newRow("pin") << true << false;
        QTest::newRow("kids mode") << false << true;
    }

    void pinnedUserWithPinWaitsForHome()
    {
        QFETCH(bool, pin);
        QFETCH(bool, kids);
        // The fake reports a ready session by default, so what holds the sign-in back is the PIN
        // or kids mode and not the wait for readiness.
        DeepLinkFixture f;
        f.sessions.usersByServer = {{"S", {"u2"}}};
        if (pin)
            f.sessions.pins << QStringLiteral("u2");
        f.sessions.kids = kids;
        f.router.go("/server-select");
        f.navigator.navigateWhenReady("/item/X?serverId=S&userId=u2");
        // Refused before any wait: no sign-in runs, and the link waits for home.
        QCOMPARE(f.navigator.pinStep(), DeepLinkNavigator::PinStep::None);
        QVERIFY(f.sessions.switches.isEmpty());
        QCOMPARE(f.navigator.pendingCount(), 1);
    }

    void settleCheckGivesUpAfterItsChecks()
    {
        DeepLinkFixture f;
        // 60 checks at 10 ms give up after about 600 ms, while the two other waits stay too long
        // to interfere.
        f.shorten(60, 600'000, 600'000);
        f.sessions.user = QStringLiteral("u1");
        // A redirect that never sends the router elsewhere keeps it on the start page although a
        // user is signed in, so the settle checks cannot succeed.
        f.router.setRedirect([](const QString &) { return std::nullopt; });
        f.router.start(); // stays on "/"
        QSignalSpy opened(&f.navigator, &DeepLinkNavigator::navigated);
        f.navigator.navigateWhenReady("/item/X");
        endFrame(f.router); // the first check: not settled, no navigation yet
        QCOMPARE(opened.count(), 0);
        // When the checks are used up the navigator opens the link anyway instead of dropping it.
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(f.router.path(), QStringLiteral("/item/X"));
    }
};

TARVO_TEST_GUILESS_MAIN(TestDeepLinks)
#include "test_deep_links.moc"
