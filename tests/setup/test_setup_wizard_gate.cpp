/*
 * Tests the gate that decides whether the setup wizard is offered, which steps it still has to ask
 * and how long it waits for plugin settings. Most tests set the rig's fields first, then make the
 * gate and question it, because the gate's answers come from the store, the client, the device
 * kind and its own rerun and deferral flags. The wait is run as a coroutine against a fake clock
 * moved in small steps, so its timing is checked without real delays.
 */
#include "setup_rig.h"

#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

// Lets a step list travel through the QVariant-based test columns. The macro has to stand at
// global scope, outside the namespaces.
Q_DECLARE_METATYPE(QList<tarvo::SetupStep>)

namespace {

using S = SetupStep;

const char *const kNavbar = "pref_navbar_position";
const char *const kBarStyle = "pref_bottom_navbar_style";
const char *const kMediaBar = "mediaBarMode";
const char *const kHomeRows = "pref_home_rows_style";
const char *const kDetail = "pref_detail_screen_style";

// Runs the wait on the fake clock in polls; the answer and the elapsed time
// when it came.
struct WaitOutcome {
    // Empty while the wait is still running; the polling loop uses that as its condition to go on.
    std::optional<bool> answer;
    qint64 atMs = -1;
};

// The gate, the outcome and the clock are held by reference across the suspension, so the caller
// must keep them alive until the wait ends. The client is passed by value and lives in the
// coroutine itself.
QCoro::Task<void> waitInto(SetupWizardGate &gate, std::shared_ptr<MediaServerClient> client, WaitOutcome &out,
                           const FakeClock &clock)
{
    out.answer = co_await gate.waitForSettings(client);
    // Read straight after the wait resumes, so it is the clock time of the poll that answered.
    out.atMs = clock.elapsedMs();
}

} // namespace

class TestSetupWizardGate : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { PlatformDetection::setInterfaceLayout(pref::InterfaceLayout::automatic); }

    // A step is dropped when its key has a stored value. The tour has no key of its own: it
    // follows whenever another step is left and disappears when none is, so the row with all five
    // set expects an empty list.
    void remainingSteps_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QStringList>("stored"); // keys with a written value
        QTest::addColumn<bool>("rerun");
        QTest::addColumn<QList<SetupStep>>("expected");
        const QStringList none;
        const QStringList all{kNavbar, kBarStyle, kMediaBar, kHomeRows, kDetail};
        const QList<S> fiveSteps{S::navbar, S::mediaBar, S::homeRows, S::detailStyle, S::tour};
        const QList<S> sixSteps{S::navbar, S::navbarStyle, S::mediaBar, S::homeRows, S::detailStyle, S::tour};
        QTest::newRow("nothing stored, desktop or TV") << false << none << false << fiveSteps;
        QTest::newRow("nothing stored, phone") << true << none << false << sixSteps;
        // The bar style has no stored value here, yet its question goes too, as it depends on the
        // position question being asked.
        QTest::newRow("stored position drops both bar questions on a phone")
            << true << QStringList{kNavbar} << false << QList<S>{S::mediaBar, S::homeRows, S::detailStyle, S::tour};
        QTest::newRow("stored bar style alone drops only its question on a phone")
            << true << QStringList{kBarStyle} << false
            << QList<S>{S::navbar, S::mediaBar, S::homeRows, S::detailStyle, S::tour};
        QTest::newRow("only the detail style unset")
            << false << QStringList{kNavbar, kMediaBar, kHomeRows} << false << QList<S>{S::detailStyle, S::tour};
        QTest::newRow("all five set") << true << all << false << QList<S>{};
        // A rerun disregards stored values but not the device: a desktop still gets no bar-style
        // step, hence five steps here and six on the phone.
        QTest::newRow("rerun on a desktop asks all but the bar style") << false << all << true << fiveSteps;
        QTest::newRow("rerun on a phone asks all six") << true << all << true << sixSteps;
    }
    void remainingSteps()
    {
        QFETCH(bool, phone);
        QFETCH(QStringList, stored);
        QFETCH(bool, rerun);
        QFETCH(QList<SetupStep>, expected);
        SetupRig rig;
        rig.phone = phone;
        // Gives each key a value that fits it, though only its presence matters to the gate. The
        // comparisons are between QString and text, so they match by content and not by pointer.
        for (const QString &key : stored)
            rig.storeText(key, key == kMediaBar ? QStringLiteral("tovrin") : key == kNavbar ? QStringLiteral("left")
                               : key == kBarStyle ? QStringLiteral("split") : key == kHomeRows ? QStringLiteral("v1")
                                                                                              : QStringLiteral("classic"));
        SetupWizardGate &gate = rig.makeGate();
        if (rerun)
            gate.beginRerun();
        QCOMPARE(gate.remainingSteps(), expected);
        // For an online client with no mark, the wizard is offered exactly when some step remains.
        QCOMPARE(gate.shouldRun(rig.client.get()), !expected.isEmpty());
        if (expected.isEmpty()) // nothing is written by asking
            QVERIFY(!rig.store->containsKey(QStringLiteral("pref_setup_wizard_version_srv_u1")));
    }

    // Each row that expects false has one reason for it, with everything else favourable, so a
    // failure points at a single rule. The rerun row does the reverse: it is offline and marked,
    // and must still run.
    void shouldRunPrecedence_data()
    {
        QTest::addColumn<bool>("rerun");
        QTest::addColumn<bool>("deferred");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("expected");
        const QString u1 = QStringLiteral("u1");
        QTest::newRow("fresh user runs") << false << false << true << u1 << false << true;
        QTest::newRow("rerun beats a mark and being offline") << true << false << false << u1 << true << true;
        QTest::newRow("deferred stays off") << false << true << true << u1 << false << false;
        QTest::newRow("offline is not offered") << false << false << false << u1 << false << false;
        // A null and an empty user id are separate values in Qt, and both must count as having no
        // key.
        QTest::newRow("no user id, no key") << false << false << true << QString() << false << false;
        QTest::newRow("empty user id, no key") << false << false << true << QStringLiteral("") << false << false;
        QTest::newRow("completed") << false << false << true << u1 << true << false;
    }
    void shouldRunPrecedence()
    {
        QFETCH(bool, rerun);
        QFETCH(bool, deferred);
        QFETCH(bool, online);
        QFETCH(QString, userId);
        QFETCH(bool, marked);
        QFETCH(bool, expected);
        SetupRig rig;
        rig.client = setupClient(QStringLiteral("http://127.0.0.1:8096"), userId);
        // The held clients are looked up by pointer, so the replacement client needs its own entry
        // to resolve to srv and match the mark stored below.
        rig.held.insert(rig.client.get(), QStringLiteral("srv"));
        rig.online = online;
        // Stored whatever the user id, but the name ends in srv_u1, so it counts only for that
        // server and user.
        if (marked)
            awaitTask(rig.store->setInt(QStringLiteral("pref_setup_wizard_version_srv_u1"), 1));
        SetupWizardGate &gate = rig.makeGate();
        if (deferred)
            gate.deferThisLaunch();
        if (rerun)
            gate.beginRerun();
        QCOMPARE(gate.shouldRun(rig.client.get()), expected);
    }

    // A deferral has no end of its own within the launch; starting a rerun clears it and makes the
    // wizard available again.
    void deferralHoldsUntilRerun()
    {
        SetupRig rig;
        SetupWizardGate &gate = rig.makeGate();
        gate.deferThisLaunch();
        QVERIFY(!gate.shouldRun(rig.client.get()));
        gate.beginRerun();
        QVERIFY(gate.shouldRun(rig.client.get()));
        QVERIFY(!gate.deferredThisLaunch());
    }

    // The key joins the server and the user, so one user id on three servers has three separate
    // marks.
    void marksAreKeptPerServerAndUser()
    {
        SetupRig rig;
        // Two servers, one user id; and a client the factory does not hold.
        const auto second = setupClient(QStringLiteral("http://127.0.0.1:9000"), QStringLiteral("u1"));
        rig.held.insert(second.get(), QStringLiteral("other"));
        const auto unknown = setupClient(QStringLiteral("http://127.0.0.1:7000"), QStringLiteral("u1"));
        SetupWizardGate &gate = rig.makeGate();
        QCOMPARE(gate.setupKey(*rig.client), QStringLiteral("srv_u1"));
        // A client with no known server id falls back to its base address, which still gives it a
        // key of its own.
        QCOMPARE(gate.setupKey(*unknown), QStringLiteral("http://127.0.0.1:7000_u1"));

        gate.beginRerun();
        // Completing ends the rerun as well. Otherwise the rerun would keep winning over the new
        // mark and shouldRun() would stay true.
        awaitTask(gate.markComplete(rig.client));
        QVERIFY(!gate.rerunActive());
        QCOMPARE(rig.store->getInt(QStringLiteral("pref_setup_wizard_version_srv_u1")).value_or(0), qint64(1));
        QVERIFY(!gate.shouldRun(rig.client.get()));
        // The same user on the other two servers is not affected by the mark for srv.
        QVERIFY(gate.shouldRun(second.get()));
        QVERIFY(gate.shouldRun(unknown.get()));

        // The fallback key works for writing too: the mark is stored under the address, and the
        // second server remains unmarked.
        awaitTask(gate.markComplete(unknown));
        QCOMPARE(rig.store->getInt(QStringLiteral("pref_setup_wizard_version_http://127.0.0.1:7000_u1")).value_or(0), qint64(1));
        QVERIFY(!gate.shouldRun(unknown.get()));
        QVERIFY(gate.shouldRun(second.get()));
    }

    // With no user id there is nothing to store a mark under, but the rerun must still end or the
    // wizard would be offered over and over.
    void markCompleteWithoutKeyWritesNothing()
    {
        SetupRig rig;
        rig.client = setupClient(QStringLiteral("http://127.0.0.1:8096"), QString());
        SetupWizardGate &gate = rig.makeGate();
        gate.beginRerun();
        // Taken after beginRerun(), so the comparison covers markComplete() alone.
        const QStringList before = rig.store->keys();
        awaitTask(gate.markComplete(rig.client));
        QVERIFY(!gate.rerunActive());
        QCOMPARE(rig.store->keys(), before);
    }

    // Filters a list without touching any state: bottom returns it unchanged, while top and left
    // remove just the bar style and keep the order of the rest.
    void visibleStepsFollowThePosition()
    {
        const QList<S> all{S::navbar, S::navbarStyle, S::mediaBar, S::tour};
        QCOMPARE(visibleSetupSteps(all, pref::NavbarPosition::bottom), all);
        QCOMPARE(visibleSetupSteps(all, pref::NavbarPosition::top), (QList<S>{S::navbar, S::mediaBar, S::tour}));
        QCOMPARE(visibleSetupSteps(all, pref::NavbarPosition::left), (QList<S>{S::navbar, S::mediaBar, S::tour}));
    }

    // The wait checks every 120 ms and gives up at 3000. A sync at 1000 misses the poll at 960 and
    // is seen at 1080; a refusal at 500 misses 480 and is seen at 600.
    void waitForSettings_data()
    {
        QTest::addColumn<bool>("withPlugin");
        QTest::addColumn<bool>("available");
        QTest::addColumn<qint64>("syncAtMs");   // -1: never
        QTest::addColumn<qint64>("absentAtMs"); // the server refused the ping; -1: never
        QTest::addColumn<bool>("expected");
        QTest::addColumn<qint64>("answeredAtMs");
        QTest::newRow("no plugin service: at once") << false << false << qint64(-1) << qint64(-1) << true << qint64(0);
        // Running out of time gives opposite answers: true while the plugin is not known to exist,
        // false when it is available but its settings never came.
        QTest::newRow("plugin not known yet: true after 3 s")
            << true << false << qint64(-1) << qint64(-1) << true << qint64(3000);
        QTest::newRow("available, never synced: false after 3 s")
            << true << true << qint64(-1) << qint64(-1) << false << qint64(3000);
        QTest::newRow("synced at 1.0 s: the next poll") << true << true << qint64(1000) << qint64(-1) << true << qint64(1080);
        QTest::newRow("synced before the wait: at once") << true << true << qint64(0) << qint64(-1) << true << qint64(0);
        QTest::newRow("ping refused at 0.5 s: the next poll")
            << true << false << qint64(-1) << qint64(500) << true << qint64(600);
        QTest::newRow("ping refused before the wait: at once")
            << true << false << qint64(-1) << qint64(0) << true << qint64(0);
    }
    void waitForSettings()
    {
        QFETCH(bool, withPlugin);
        QFETCH(bool, available);
        QFETCH(qint64, syncAtMs);
        QFETCH(qint64, absentAtMs);
        QFETCH(bool, expected);
        QFETCH(qint64, answeredAtMs);
        SetupRig rig;
        rig.withPlugin = withPlugin;
        rig.plugin->available = available;
        // A time of 0 means the flag is up before the wait starts, a positive time is handled in
        // the loop, and -1 matches neither, so the flag stays down.
        rig.plugin->synced = syncAtMs == 0;
        rig.plugin->absent = absentAtMs == 0;
        SetupWizardGate &gate = rig.makeGate();
        WaitOutcome out;
        const qint64 start = rig.clock->elapsedMs();
        QCoro::Task<void> run = waitInto(gate, rig.client, out, *rig.clock);
        // Gives a wait that needs no poll the chance to answer before the clock moves, which the
        // rows expecting 0 rely on.
        QCoreApplication::processEvents();
        // At most 400 steps of 10 ms, or 4000 ms, which is beyond the 3000 ms limit. A wait that
        // never answers thus fails the check below instead of hanging the test.
        for (int step = 0; step < 400 && !out.answer; ++step) {
            rig.clock->advance(10);
            QCoreApplication::processEvents();
            // Raised after the events of this step have run, so the flag is seen at a later poll
            // and never by one falling in the same step.
            if (syncAtMs > 0 && rig.clock->elapsedMs() - start >= syncAtMs)
                rig.plugin->synced = true;
            if (absentAtMs > 0 && rig.clock->elapsedMs() - start >= absentAtMs)
                rig.plugin->absent = true;
        }
        QVERIFY(out.answer.has_value());
        QCOMPARE(*out.answer, expected);
        // Answered within the 10 ms step the poll fell in.
        const qint64 at = out.atMs - start;
        QVERIFY2(at >= answeredAtMs && at < answeredAtMs + 10, qPrintable(QString::number(at)));
    }
};

TARVO_TEST_GUILESS_MAIN(TestSetupWizardGate)
#include "test_setup_wizard_gate.moc"
