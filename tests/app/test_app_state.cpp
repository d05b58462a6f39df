/*
 * Checks the user and connectivity values of the state providers, the background refresh status,
 * and the binding that drives the download scheduler. The binding reports through a callback that
 * here appends to a list, so the list's length shows when something was sent and its last entry
 * what.
 */
#include "platform/background_refresh.h"
#include "di/app_state_providers.h"

#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;

class AppStateTest : public QObject {
    Q_OBJECT
private slots:
    void beforeSignInThereIsNoUserAndNoAdministrator()
    {
        AppStateProviders state(nullptr);
        QVERIFY(!state.hasCurrentUser());
        QVERIFY(!state.isAdmin());
        state.setCurrentUser({{"Id", "u1"}, {"isAdministrator", true}});
        QVERIFY(state.isAdmin());
        // An empty user counts as signed out, so the administrator flag goes with it.
        state.setCurrentUser({});
        QVERIFY(!state.isAdmin());
    }

    void connectivityValuesMoveTogether()
    {
        AppStateProviders state(nullptr);
        QSignalSpy spy(&state, &AppStateProviders::connectivityChanged);
        state.setConnectivity(false, true);
        QVERIFY(!state.isOnline());
        QVERIFY(!state.activeServerReachable());
        state.setConnectivity(true, false);
        QVERIFY(state.isOnline());
        QVERIFY(!state.activeServerReachable());
        state.setConnectivity(true, false);
        // The third call repeats (true, false) and must not signal: three calls, two signals.
        QCOMPARE(spy.count(), 2);
    }

    void backgroundStatusIsUnknownHere() { QCOMPARE(BackgroundRefresh().refreshStatus(), QStringLiteral("unknown")); }

    void schedulerFollowsSubscriptionsAndSettings()
    {
        QList<std::pair<bool, bool>> sent;
        AutoDownloadBackgroundBinding binding([&](bool enabled, bool wifi) { sent.append({enabled, wifi}); });
        binding.setSettings({true, true, true});
        // Without a subscription nothing is switched on, yet the first settings are still
        // reported.
        QCOMPARE(sent, (QList<std::pair<bool, bool>>{{false, false}}));
        binding.setHasSubscriptions(true);
        QCOMPARE(sent.last(), std::make_pair(true, true));
        // An unrelated change sends nothing.
        binding.setSettings({true, true, true});
        QCOMPARE(sent.size(), 2);
        // Deleting the last subscription switches the scheduler off.
        binding.setHasSubscriptions(false);
        QCOMPARE(sent.last(), std::make_pair(false, false));
        // With these settings a returning subscription sends nothing, so the list stays at three.
        binding.setSettings({true, false, false});
        binding.setHasSubscriptions(true);
        QCOMPARE(sent.size(), 3);
        // Detaching with true sends (false, false) even though that pair went out last.
        binding.detach(true);
        QCOMPARE(sent.last(), std::make_pair(false, false));
        QCOMPARE(sent.size(), 4);
        binding.setHasSubscriptions(true);
        QCOMPARE(sent.size(), 4);
    }
};

TARVO_TEST_GUILESS_MAIN(AppStateTest)
#include "test_app_state.moc"
