// The Emby Connect screen's screen model against a loopback account service
// and a fake Emby server: sign-in, the server list, failures, and the PIN
// asked before a locked profile's session opens.
#include "auth/repositories/auth_repository.h"
#include "auth/repositories/emby_connect_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "auth/services/media_server_client_factory.h"
#include "l10n/app_localizations.h"
#include "preference/secret_store.h"
#include "ui/screens/auth/emby_connect/emby_connect_screen_model.h"
#include "ui/components/pin/pin_entry_state.h"
#include "ui/components/pin/pin_prompts.h"
#include "util/pin/pin_code_util.h"

#include "auth_screens_world.h"
#include "await_task.h"
#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include <typed_preference_store/preference_store.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

#include <memory>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const char *const kKey = kWorldKey;
const char *const kPassword = kWorldPassword;

// The shared world with no server linked to the account yet, and the screen's
// screen model over it.
struct ConnectScreenWorld : AuthScreensWorld {
    // Declared before the screen model, which is given its address, so it is destroyed after it.
    PinPrompts prompts{nullptr};
    EmbyConnectScreenModel vm;
    // Navigation requests in the order they came; nothing actually navigates here.
    QStringList locations;

    // Hides the base start() and empties the linked servers, so a test sets the list it needs
    // before signing in.
    bool start()
    {
        if (!AuthScreensWorld::start())
            return false;
        connect.setLinkedServers({});
        vm.setServices(repository, prefs, &prompts);
        QObject::connect(&vm, &EmbyConnectScreenModel::navigationRequested, &vm,
                         [this](const QString &location) { locations << location; });
        return true;
    }
    // Each entry carries the key the exchange was installed with, so whether it can be reached
    // depends on the address alone.
    FakeEmbyConnect::LinkedServer linked(const QString &name, const QString &url) const
    {
        return {kKey, name, url, QString()};
    }
    // True once no request phase is running, whether it ended well or badly. signIn() enters
    // Authenticating before it returns, so waiting for this right after the call does not pass too
    // early.
    bool settled() const
    {
        return vm.phase() != EmbyConnectScreenModel::Authenticating
               && vm.phase() != EmbyConnectScreenModel::ConnectingToServer;
    }
};

} // namespace

// Drives the screen model without a window: tests call its methods, wait for settled() or a
// navigation, then compare phase, error text and the session state behind it.
class TestEmbyConnectScreen : public QObject {
    Q_OBJECT

private slots:
    // Absent values are encoded in the columns: reason -1 means no failure at all, status 0 no
    // HTTP status, and an empty string no detail or no target name.
    void messages_data()
    {
        using R = EmbyConnectFailureReason;
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("text");
        const QString net = "Network error while contacting Emby Connect or the selected server";
        QTest::newRow("rejected") << int(R::invalidCredentials) << 401 << "" << ""
                                  << "Invalid Emby Connect username or password";
        QTest::newRow("bad answer") << int(R::invalidAuthResponse) << 0 << "" << ""
                                    << "Invalid Emby Connect credentials";
        // The detail must not reach the user: only the status is added, giving the network text
        // followed by (HTTP 503).
        QTest::newRow("network with status") << int(R::network) << 503 << "socket: secret" << "" << net + " (HTTP 503)";
        QTest::newRow("network") << int(R::network) << 0 << "timeout" << "" << net;
        QTest::newRow("no servers") << int(R::noLinkedServers) << 0 << "" << ""
                                    << "No servers linked to this Emby Connect account";
        QTest::newRow("no address") << int(R::noReachableAddress) << 0 << "" << "Den" << "No reachable address provided";
        QTest::newRow("no exchange") << int(R::exchangeUnsupported) << 404 << "" << "Den"
                                     << "Server does not support Emby Connect exchange";
        QTest::newRow("bad exchange") << int(R::invalidExchangeResponse) << 0 << "" << ""
                                      << "Invalid response from server exchange endpoint";
        // With both a detail and a target name given, the detail wins; the next row shows the name
        // being used when the detail is empty.
        QTest::newRow("unreachable, detail") << int(R::unableToConnectServer) << 0 << "https://nas:8920" << "Den"
                                             << "Unable to connect to https://nas:8920";
        QTest::newRow("unreachable, name") << int(R::unableToConnectServer) << 0 << "" << "Den"
                                           << "Unable to connect to Den";
        QTest::newRow("unknown, detail") << int(R::unknown) << 0 << "odd answer" << "" << "odd answer";
        QTest::newRow("unknown") << int(R::unknown) << 0 << "" << "" << net;
        // Without a failure the target name alone still yields a message; without either, the text
        // falls back to the network error.
        QTest::newRow("no failure, target") << -1 << 0 << "" << "Den" << "Unable to connect to Den";
        QTest::newRow("no failure") << -1 << 0 << "" << "" << net;
    }
    // Turns the placeholder values back into empty optionals, then calls the static mapping, so no
    // server or screen model is needed.
    void messages()
    {
        QFETCH(int, reason);
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(QString, fallback);
        QFETCH(QString, text);
        std::optional<EmbyConnectFailure> failure;
        if (reason >= 0) {
            failure = EmbyConnectFailure{EmbyConnectFailureReason(reason), std::nullopt, std::nullopt};
            if (status)
                failure->statusCode = status;
            if (!detail.isEmpty())
                failure->detail = detail;
        }
        const std::optional<QString> target = fallback.isEmpty() ? std::nullopt : std::optional<QString>(fallback);
        QCOMPARE(EmbyConnectScreenModel::messageForFailure(failure, target, currentAppLocalizations()), text);
    }

    void signInFailures()
    {
        ConnectScreenWorld w;
        QVERIFY(w.start());
        QSignalSpy changed(&w.vm, &EmbyConnectScreenModel::phaseChanged);
        // A user name of nothing but spaces is turned away before anything happens: no phase
        // change and no request to the account service.
        w.vm.signIn("   ", kPassword);
        QCOMPARE(w.vm.phase(), EmbyConnectScreenModel::Credentials);
        QVERIFY(changed.isEmpty());
        QVERIFY(w.connect.http().requests().isEmpty());

        // The password goes out as typed: trimmed, it is wrong.
        w.vm.signIn(" amy@example.org ", QString(kPassword).trimmed());
        // Checked without waiting, since the phase has to change within the call itself.
        QCOMPARE(w.vm.phase(), EmbyConnectScreenModel::Authenticating);
        QTRY_VERIFY(w.settled());
        QCOMPARE(w.vm.phase(), EmbyConnectScreenModel::Credentials);
        QCOMPARE(w.vm.errorText(), QString("Invalid Emby Connect username or password"));

        // Signed in, but no server is linked to the account.
        w.vm.signIn("amy@example.org", kPassword);
        QTRY_VERIFY(w.settled());
        // The credentials were accepted this time, yet the screen returns to the form, as there is
        // no server to go on to.
        QCOMPARE(w.vm.errorText(), QString("No servers linked to this Emby Connect account"));
        QCOMPARE(w.vm.phase(), EmbyConnectScreenModel::Credentials);
        // Clears the message and leaves the phase as it was, here the form and in the list test
        // below the server list.
        w.vm.resetAfterError();
        QCOMPARE(w.vm.errorText(), QString());
        QCOMPARE(w.vm.phase(), EmbyConnectScreenModel::Credentials);

        // Neither credential travels in the address.
        for (const FakeRequest &request : w.connect.http().requests()) {
            // Looks for the part before the at sign, which reads the same whether or not the
            // address is percent-encoded. The password is searched for with its inner space both
            // encoded and plain.
            QVERIFY(!request.target.contains("amy"));
            QVERIFY(!request.target.contains("pa%20ss") && !request.target.contains("pa ss"));
        }
        QVERIFY(w.locations.isEmpty());
    }

    // One linked server: no list, straight to the home screen.
    void oneServerSignsIn()
    {
        ConnectScreenWorld w;
        QVERIFY(w.start());
        w.connect.setLinkedServers({w.linked("Den", w.emby.origin())});
        w.vm.signIn("amy@example.org", kPassword);
        // Comparing the whole list also proves that no other navigation came before the home
        // screen.
        QTRY_COMPARE_WITH_TIMEOUT(w.locations, QStringList({"/home"}), 20000);
        QVERIFY(w.sessions->hasSession());
        // The check above leaves the test on failure, so the optional is read only when a session
        // exists.
        QCOMPARE(*w.sessions->currentUserId(), w.emby.demoUserId());
    }

    void serverListAndFailedConnection()
    {
        ConnectScreenWorld w;
        QVERIFY(w.start());
        // Two servers make the model stop at the list. The order matters, as the rows are
        // addressed by index below: 0 is Attic, 1 is Den.
        w.connect.setLinkedServers({w.linked("Attic", QString()), w.linked("Den", w.emby.origin())});
        w.vm.signIn("amy@example.org", kPassword);
        QTRY_VERIFY(w.settled());
        QCOMPARE(w.vm.phase(), EmbyConnectScreenModel::ServerList);
        // Keeps checking the model's consistency while the steps below run, and reports a
        // violation as a test failure.
        QAbstractItemModelTester tester(w.vm.servers(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const RecordListModelBase &servers = *w.vm.servers();
        QCOMPARE(servers.rowCount(), 2);
        QCOMPARE(servers.get(0).value("name").toString(), QString("Attic"));
        // An empty address is shown as this message, while hasAddress lets the view tell it from a
        // real one.
        QCOMPARE(servers.get(0).value("address").toString(), QString("No reachable address provided"));
        QCOMPARE(servers.get(0).value("hasAddress").toBool(), false);
        QCOMPARE(servers.get(1).value("address").toString(), w.emby.origin());

        w.vm.connectToServer(0);
        QTRY_VERIFY(w.settled());
        // A failed connection returns to the list with both rows kept, not to the credentials
        // form, so another server can be chosen.
        QCOMPARE(w.vm.phase(), EmbyConnectScreenModel::ServerList);
        QCOMPARE(w.vm.errorText(), QString("No reachable address provided"));
        QCOMPARE(w.vm.servers()->rowCount(), 2);
        w.vm.resetAfterError();
        QCOMPARE(w.vm.phase(), EmbyConnectScreenModel::ServerList);
        QCOMPARE(w.vm.errorText(), QString());

        w.vm.back();
        QCOMPARE(w.locations, QStringList({"/server-select"}));
    }

    // A profile locked with a PIN opens only after the PIN; cancelled, the
    // user is stored but no session is active, and the user picker follows.
    void pinAskedBeforeTheSession()
    {
        ConnectScreenWorld w;
        QVERIFY(w.start());
        // Stored for the user the exchange will sign in, and awaited so that the lock is in place
        // before the sign-in starts.
        awaitTask(PinCodeUtil(*w.prefs, "user", w.emby.demoUserId()).setPin("2468"));
        w.connect.setLinkedServers({w.linked("Den", w.emby.origin())});

        // Read by the handler at the moment it answers: empty cancels the dialog, anything else is
        // typed in digit by digit. Changing it later changes the second round.
        QString answer;
        int asked = 0;
        // Plays the user, as no dialog is on screen to answer the request.
        const auto host = connect(&w.prompts, &PinPrompts::requested, this, [&](PinEntryState *state) {
            ++asked;
            QVERIFY(!state->forgotAvailable());
            // Answers from the event loop, after the code that raised the request has returned.
            // With the state as context, the timer is dropped if the state is gone by then.
            QTimer::singleShot(0, state, [state, &answer] {
                if (answer.isEmpty()) {
                    state->cancel();
                    return;
                }
                // Each character becomes its key code: '4' gives Qt::Key_0 + 4, which is
                // Qt::Key_4. The fourth digit completes the entry.
                for (const QChar c : answer)
                    state->handleKey(Qt::Key_0 + (c.unicode() - '0'), QString(c), 0);
            });
        });

        w.vm.signIn("amy@example.org", kPassword);
        // Cancelling still navigates once, so the location is what marks the end of the attempt.
        QTRY_COMPARE_WITH_TIMEOUT(w.locations.size(), 1, 20000);
        QCOMPARE(asked, 1);
        QVERIFY(!w.sessions->hasSession());
        // The server was saved although no session opened, and its stored id is what the user
        // picker's address is built from.
        const auto stored = w.store->getServers();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(w.locations.first(), "/server?serverId=" + stored.first().id);

        // A second screen, the right PIN this time.
        answer = "2468";
        // A new model over the same repository and preferences, so the saved server and the PIN
        // carry over from the cancelled attempt.
        EmbyConnectScreenModel again;
        again.setServices(w.repository, w.prefs, &w.prompts);
        QSignalSpy navigated(&again, &EmbyConnectScreenModel::navigationRequested);
        again.signIn("amy@example.org", kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(navigated.size(), 1, 20000);
        QCOMPARE(navigated.first().first().toString(), QString("/home"));
        // Counts both rounds: the cancelled attempt did not unlock the profile, and the second
        // sign-in asked exactly once more.
        QCOMPARE(asked, 2);
        QVERIFY(w.sessions->hasSession());
        // The handler refers to locals of this test, while its context object, the test class,
        // lives on.
        disconnect(host);
    }
};

TARVO_TEST_MAIN(TestEmbyConnectScreen)
#include "test_emby_connect_screen.moc"
