/*
 * Drives the sign-in screen models against a fake media server and checks what they ask the app to
 * do: the locations they emit, their error texts, focus requests and the session left behind. A
 * model test builds a ScreenEnv, makes the model from its services and attaches signal spies
 * before the first call, so no early signal is missed. Answers arrive through the event loop, so
 * outcomes are awaited with the QTRY macros, while plain checks right after a call test what the
 * model does synchronously. The services only borrow the environment's objects, so the environment
 * is declared first and outlives the models.
 */
#include "auth_screen_env.h"

#include "auth/repositories/server_repository.h"
#include "ui/screens/auth/auth_routes.h"
#include "ui/screens/auth/auth_screen_services_qml.h"
#include "ui/screens/auth/login_screen_model.h"
#include "ui/screens/auth/server_select_screen_model.h"
#include "ui/screens/auth/server_users_screen_model.h"
#include "ui/screens/auth/startup_screen_model.h"
#include "util/pin/pin_code_util.h"

#include <qml_singletons/qml_singletons.h>

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {
const char *kUnableToConnect = "Unable to connect to server";
// The server dialog, the screen behind it and the login form are all expected to show this same
// sentence.
const char *kUntrusted = "This server's certificate isn't trusted. If it's your own server and uses a self-signed or "
                         "private certificate, you can allow it here.";
} // namespace

class TestAuthScreenModels : public QObject {
    Q_OBJECT

private slots:
    void loginRoutesEncodeTheUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("route");
        QTest::newRow("plain") << "demo" << true << "/login?serverId=s+1&username=demo";
        // Spaces become plus signs and other letters their UTF-8 bytes in percent form: Ł is C5
        // 81, ą is C4 85.
        QTest::newRow("space and accent") << "Anna Łą" << true << "/login?serverId=s+1&username=Anna+%C5%81%C4%85";
        // The password flag appears in the route only when it is false; leaving it out means the
        // user has one.
        QTest::newRow("no password") << "kid" << false << "/login?serverId=s+1&username=kid&hasPassword=false";
        // An empty name keeps its key but loses the equals sign.
        QTest::newRow("empty name") << "" << true << "/login?serverId=s+1&username";
    }
    void loginRoutesEncodeTheUser()
    {
        QFETCH(QString, name);
        QFETCH(bool, hasPassword);
        QFETCH(QString, route);
        QCOMPARE(auth_routes::userLoginRoute("s 1", name, hasPassword), route);
    }

    void quickConnectCodeIsGroupedOnlyAtSixCharacters()
    {
        // Six characters split into three and three; a code of eight comes back unchanged.
        QCOMPARE(auth_routes::formatQuickConnectCode("ABC123"), QString("ABC 123"));
        QCOMPARE(auth_routes::formatQuickConnectCode("ABCD1234"), QString("ABCD1234"));
    }

    void storedUsersComeFirstAndOnce()
    {
        PrivateUser stored;
        stored.id = "u1";
        stored.name = "Stored name";
        PublicUser again;
        again.id = "u1";
        again.name = "Public name";
        again.hasPassword = false;
        PublicUser other;
        other.id = "u2";
        other.name = "Other";
        other.hasPassword = false;
        // The public list holds u1 as well, and in second place. The stored entry still leads, and
        // the public copy neither adds a row nor overwrites the name or the password flag:
        // merged[0] keeps hasPassword true although the public u1 says false.
        const auto merged = mergeServerUsers({stored}, {other, again});
        QCOMPARE(merged.size(), 2);
        QCOMPARE(merged[0].name, QString("Stored name"));
        QVERIFY(merged[0].stored && merged[0].hasPassword);
        QCOMPARE(merged[1].id, QString("u2"));
        QVERIFY(!merged[1].stored && !merged[1].hasPassword);
    }

    // A screen model that QML makes works with the sign-in services of its own
    // engine; an engine given none gets an empty set.
    void viewModelsTakeTheirEnginesServices()
    {
        ScreenEnv one;
        ScreenEnv other;
        Server stored;
        stored.id = QStringLiteral("attic");
        stored.name = QStringLiteral("Attic");
        stored.address = QStringLiteral("http://127.0.0.1:9");
        awaitTask(one.env.store->putServer(stored));
        // The server was put straight into the store, so the repository has to load its list
        // before a model can show it.
        awaitTask(one.env.servers->loadStoredServers());
        // Declared before the engines, so these objects are destroyed after the engines that refer
        // to them.
        AuthScreenServicesQml oneServices(one.services(), nullptr);
        AuthScreenServicesQml otherServices(other.services(), nullptr);
        QQmlEngine oneEngine;
        QQmlEngine otherEngine;
        QQmlEngine bareEngine;
        provideQmlSingleton(&oneEngine, &oneServices);
        provideQmlSingleton(&otherEngine, &otherServices);

        // Makes the model from QML in the given engine and returns the names in its saved-server
        // list. The model is destroyed on return, so nothing carries over to the next engine.
        const auto savedServerNames = [](QQmlEngine &engine) {
            engine.addImportPath(QStringLiteral("qrc:/"));
            QQmlComponent component(&engine);
            component.setData("import TarvoTV\nServerSelectScreenModel {}", QUrl(QStringLiteral("qrc:/test/Vm.qml")));
            std::unique_ptr<QObject> made(component.create());
            auto *vm = qobject_cast<ServerSelectScreenModel *>(made.get());
            QStringList names;
            // Two of the three expected lists are empty. The marker keeps a component that could
            // not be created from passing as a model with no servers.
            if (!vm) {
                qWarning().noquote() << component.errorString();
                return QStringList{QStringLiteral("<not made>")};
            }
            for (int row = 0; row < vm->savedServers()->rowCount(); ++row)
                names.append(vm->savedServers()->get(row).value(QStringLiteral("name")).toString());
            return names;
        };
        // The same QML gives a different list in each engine: one server, then none, then none
        // again where no services were provided.
        QCOMPARE(savedServerNames(oneEngine), QStringList{QStringLiteral("Attic")});
        QCOMPARE(savedServerNames(otherEngine), QStringList{});
        QCOMPARE(savedServerNames(bareEngine), QStringList{});
    }

    // Adding by address: success leads to the user picker; an unreachable
    // address and a server answering garbage give one sentence and stay.
    void addServerOutcomes()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        GarbageServer garbage;
        QVERIFY(garbage.listen(QHostAddress::LocalHost));
        const QString garbageOrigin = garbage.origin();

        ScreenEnv s;
        ServerSelectScreenModel vm(s.services(), nullptr);
        QSignalSpy navigate(&vm, &ServerSelectScreenModel::navigate);
        QSignalSpy closeDialog(&vm, &ServerSelectScreenModel::dialogCloseRequested);
        vm.start();
        // Checks the list model's own consistency on each change and reports a breach as a test
        // failure, so it is attached before any server is added.
        QAbstractItemModelTester savedTester(vm.savedServers(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(vm.savedServers()->rowCount(), 0);
        vm.setDialogOpen(true);

        for (const QString &bad : {closedAddress(), garbageOrigin}) {
            // The padding must be trimmed before the address is used.
            vm.submitAddress("  " + bad + " ");
            // The connecting state is set within the call itself, before any network answer can
            // arrive.
            QVERIFY(vm.dialogConnecting());
            // Connection attempts may take longer than the macro's usual five seconds, so the wait
            // is widened.
            QTRY_VERIFY_WITH_TIMEOUT(!vm.dialogConnecting(), 15000);
            QCOMPARE(vm.dialogError(), QString(kUnableToConnect));
            // Neither failure involves a certificate, so the dialog must not offer to trust one.
            QVERIFY(!vm.dialogHasPendingSelfSigned());
            QCOMPARE(navigate.size(), 0);
            QCOMPARE(closeDialog.size(), 0);
        }

        // The same dialog is used again after two failures, so success also has to clear the old
        // error.
        vm.submitAddress(fake.origin());
        QTRY_COMPARE(closeDialog.size(), 1);
        QCOMPARE(s.env.servers->servers().size(), 1);
        // The location carries the id the repository gave the server, so it is read back from
        // there.
        QCOMPARE(lastLocation(navigate), "/server?serverId=" + s.env.servers->servers().constFirst().id);
        QCOMPARE(vm.dialogError(), QString());
        QCOMPARE(vm.savedServers()->rowCount(), 1);
        QCOMPARE(vm.savedServers()->get(0).value("serverId").toString(), s.env.servers->servers().constFirst().id);

        // An empty address does nothing.
        vm.submitAddress("   ");
        QVERIFY(!vm.dialogConnecting());
    }

    // The certificate a failed https candidate offers is read over a
    // handshake of its own. A peer that does not speak TLS fails that
    // handshake: the read ends with no certificate at once, not at its
    // ten-second limit.
    void certificateReadEndsWhenTheHandshakeFails()
    {
        GarbageServer garbage;
        QVERIFY(garbage.listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("https://127.0.0.1:%1").arg(garbage.serverPort());
        // Having no certificate is an ordinary empty result here, not an exception, so callers
        // have to test for emptiness.
        QCOMPARE(awaitTask(ServerRepository::fetchCertificateSha256(address, Clock::system()), 5000), QByteArray());
    }

    // A self-signed server: the failure offers the certificate; trusting it
    // pins that certificate to the server and the retry gets through.
    void untrustedCertificateIsPinnedOnConsent()
    {
        const auto certificate = SelfSignedCertificate::generate();
        QVERIFY(certificate);
        FakeMediaServer fake;
        QVERIFY(fake.startTls(*certificate));
        ScreenEnv s;
        ServerSelectScreenModel vm(s.services(), nullptr);
        QSignalSpy navigate(&vm, &ServerSelectScreenModel::navigate);
        QSignalSpy focus(&vm, &ServerSelectScreenModel::dialogFocusRequested);
        vm.start();
        vm.setDialogOpen(true);
        vm.submitAddress(fake.origin());
        // The attempt ends in a failure that differs from an unreachable server: another sentence,
        // and a certificate held for consent.
        QTRY_VERIFY_WITH_TIMEOUT(!vm.dialogConnecting(), 15000);
        QCOMPARE(vm.dialogError(), QString(kUntrusted));
        QVERIFY(vm.dialogHasPendingSelfSigned());
        // Both sides are lowered, so the case of the hex digits does not matter.
        QCOMPARE(vm.dialogPendingFingerprint().toLower(), QString::fromLatin1(certificate->sha256Hex()).toLower());
        // The latest focus request must point at the control that allows the certificate.
        QCOMPARE(focus.constLast().at(0).value<ServerSelectScreenModel::DialogControl>(), ServerSelectScreenModel::DialogControl::AllowSelfSigned);
        // The screen behind shows the same and offers its own retry.
        QCOMPARE(vm.errorMessage(), QString(kUntrusted));
        QVERIFY(vm.hasPendingSelfSigned());
        QCOMPARE(navigate.size(), 0);

        // The call carries no address, so the model has to remember the one that failed together
        // with the certificate it offered.
        vm.retryWithTrustedCertificate(true);
        QVERIFY(vm.dialogConnecting());
        QTRY_VERIFY_WITH_TIMEOUT(!vm.dialogConnecting(), 15000);
        QCOMPARE(vm.dialogError(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!lastLocation(navigate).isEmpty(), 15000);
        // The refused attempt must not have stored a server of its own: there is exactly one after
        // the retry.
        QCOMPARE(s.env.servers->servers().size(), 1);
        const Server stored = s.env.servers->servers().constFirst();
        QCOMPARE(lastLocation(navigate), "/server?serverId=" + stored.id);
        // What was shown to the user is what gets pinned: the stored fingerprint equals that of
        // the certificate the server really uses.
        QCOMPARE(stored.pinnedCertificateSha256.toLower(), QString::fromLatin1(certificate->sha256Hex()).toLower());
    }

    void userPickerChoices()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = s.env.signedIn(fake);

        {
            // A model and spy of their own keep this redirect out of the navigation checks below.
            ServerUsersScreenModel vm(s.services(), nullptr);
            QSignalSpy navigate(&vm, &ServerUsersScreenModel::navigate);
            vm.load("no-such-server");
            QTRY_COMPARE(lastLocation(navigate), QString("/server-select"));
        }

        ServerUsersScreenModel vm(s.services(), nullptr);
        QAbstractItemModelTester usersTester(vm.users(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy navigate(&vm, &ServerUsersScreenModel::navigate);
        vm.load(server.id);
        QTRY_VERIFY(!vm.loading());
        QVERIFY(vm.loaded());
        // Guards the index access that follows; an empty list would otherwise be read out of
        // range.
        QVERIFY(!vm.mergedUsers().isEmpty());
        QVERIFY(vm.mergedUsers()[0].stored);
        QCOMPARE(vm.mergedUsers()[0].id, fake.demoUserId());
        // The list shown by the view must match the merged users row for row, as chooseUser takes
        // an index into it.
        QCOMPARE(vm.users()->rowCount(), vm.mergedUsers().size());
        QCOMPARE(vm.users()->get(0).value("userId").toString(), fake.demoUserId());

        // A stored user is switched to directly.
        vm.chooseUser(0);
        QTRY_COMPARE(lastLocation(navigate), QString("/home"));
        QCOMPARE(*s.sessions->currentUserId(), fake.demoUserId());

        // Always-authenticate sends even a stored user to the login route.
        awaitTask(s.env.prefs->set(AuthenticationPreferences::alwaysAuthenticate, true));
        // The model was loaded before the preference changed and is not reloaded, so the setting
        // has to be read at the moment of choice.
        vm.chooseUser(0);
        QTRY_COMPARE(lastLocation(navigate), "/login?serverId=" + server.id + "&username=demo");
        // Switched off again so that the PIN case below isn't decided by this preference instead.
        awaitTask(s.env.prefs->set(AuthenticationPreferences::alwaysAuthenticate, false));

        // A user with a PIN: without a prompt to prove it, the answer is "cancelled"
        // at once and nothing happens.
        awaitTask(PinCodeUtil(*s.env.prefs, "user", fake.demoUserId()).setPin("1234"));
        // The spy already holds earlier navigations, so the count is compared and not the last
        // location. No pinAnswer was set on this environment, which leaves the services without a
        // prompt.
        const int before = navigate.size();
        vm.chooseUser(0);
        QCOMPARE(navigate.size(), before);
    }

    void pinAnswersOnThePicker_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("location");
        QTest::newRow("verified") << int(AuthScreenServices::PinAnswer::verified) << "/home";
        // An empty location means the picker stays where it is.
        QTest::newRow("cancelled") << int(AuthScreenServices::PinAnswer::cancelled) << "";
        // A forgotten PIN falls back to the password login; %1 takes the server's id, which is not
        // known until the test runs.
        QTest::newRow("forgotten") << int(AuthScreenServices::PinAnswer::forgotten) << "/login?serverId=%1&username=demo";
    }
    void pinAnswersOnThePicker()
    {
        QFETCH(int, answer);
        QFETCH(QString, location);
        FakeMediaServer fake;
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = s.env.signedIn(fake);
        awaitTask(PinCodeUtil(*s.env.prefs, "user", fake.demoUserId()).setPin("1234"));
        // Has to be set before services() is called, because the prompt is built from the answer
        // held at that time. Set later, the model would have no prompt at all.
        s.pinAnswer = AuthScreenServices::PinAnswer(answer);
        ServerUsersScreenModel vm(s.services(), nullptr);
        QSignalSpy navigate(&vm, &ServerUsersScreenModel::navigate);
        vm.load(server.id);
        QTRY_VERIFY(!vm.loading());
        vm.chooseUser(0);
        // The prompt counts its calls in the environment, so the count is visible here although
        // the model works on its own copy of the services. Waiting for it shows that the PIN was
        // really asked for.
        QTRY_COMPARE(s.pinPrompts, 1);
        // The marker is tested for first because QString::arg prints a warning when there is
        // nothing to replace.
        if (location.contains("%1"))
            location = location.arg(server.id);
        if (location.isEmpty()) {
            // The prompt answered at once; the flow ended with it.
            QCOMPARE(navigate.size(), 0);
        } else {
            QTRY_COMPARE(lastLocation(navigate), location);
        }
    }

    void passwordSignIn()
    {
        FakeMediaServer fake(flavour(FakeFlavour::emby));
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = *awaitTask(s.env.servers->addServer(fake.origin()));
        LoginScreenModel vm(s.services(), nullptr);
        QSignalSpy navigate(&vm, &LoginScreenModel::navigate);
        QSignalSpy focus(&vm, &LoginScreenModel::focusRequested);
        // An invalid variant stands for no user name in the route, so the form starts with the
        // name field focused.
        vm.init(server.id, QVariant(), true);
        QTRY_VERIFY(!vm.loading());
        // This fake server flavour has no Quick Connect, so the password form is the only choice
        // and is selected without being asked for.
        QVERIFY(!vm.quickConnectOffered());
        QVERIFY(!vm.quickConnectSelected());
        QCOMPARE(focus.constLast().at(0).value<LoginScreenModel::Control>(), LoginScreenModel::Control::Username);

        // Only spaces: nothing starts.
        vm.login("   ", "x");
        QVERIFY(!vm.busy());
        QCOMPARE(vm.errorText(), QString());

        // The name is trimmed before it is sent. The refusal moves focus to the password, the
        // field to correct, and leaves the screen in place.
        vm.login(" demo ", "wrong");
        QVERIFY(vm.busy());
        QTRY_VERIFY(!vm.busy());
        QCOMPARE(vm.errorText(), QString("Invalid username or password"));
        QCOMPARE(focus.constLast().at(0).value<LoginScreenModel::Control>(), LoginScreenModel::Control::Password);
        QCOMPARE(navigate.size(), 0);

        // Signs in on the same model without a new init, so a refusal must leave it ready for
        // another attempt.
        vm.login(" demo ", "demo");
        QTRY_COMPARE(lastLocation(navigate), QString("/home"));
        QCOMPARE(*s.sessions->currentUserId(), fake.demoUserId());
    }

    void unknownServerLeavesForServerSelection()
    {
        ScreenEnv s;
        LoginScreenModel vm(s.services(), nullptr);
        QSignalSpy navigate(&vm, &LoginScreenModel::navigate);
        // An empty server id can't be resolved, so the model leaves for the server list and shows
        // no form.
        vm.init(QString(), QVariant(), true);
        QTRY_COMPARE(lastLocation(navigate), QString("/server-select"));
    }

    // The sign-in flow outlives its screen: the answer arrives after the view
    // model went, and no session is switched on its behalf.
    void signInAbandonedWithItsScreenChangesNothing()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = *awaitTask(s.env.servers->addServer(fake.origin()));
        // Held by pointer so that the test can destroy the model while its request is still
        // running.
        auto vm = std::make_unique<LoginScreenModel>(s.services(), nullptr);
        vm->init(server.id, QString("demo"), true);
        QTRY_VERIFY(!vm->loading());
        // Quick Connect is preselected on this server even with a user name given, so the password
        // form has to be chosen first.
        vm->selectPassword();
        // Set after loading has finished, so the delay falls on the sign-in answer and keeps it
        // from arriving before the model is destroyed.
        fake.http().setLatency(200);
        vm->login("demo", "demo");
        // Proves that the sign-in is under way; otherwise destroying the model would test nothing.
        QVERIFY(vm->busy());
        vm.reset();
        // The repository stores the answer; the flow ends right after it.
        QTRY_VERIFY_WITH_TIMEOUT(!s.env.store->getUsers(server.id).isEmpty(), 10000);
        // The user was stored, so the sign-in itself succeeded; only the switch to that user must
        // be missing.
        QVERIFY(!s.sessions->currentUserId());
    }

    void quickConnectSignIn()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = *awaitTask(s.env.servers->addServer(fake.origin()));
        LoginScreenModel vm(s.services(), nullptr);
        QSignalSpy navigate(&vm, &LoginScreenModel::navigate);
        vm.init(server.id, QVariant(), true);
        // The code is requested by init alone, without the user choosing Quick Connect.
        QTRY_VERIFY(vm.hasCode());
        QVERIFY(vm.quickConnectSelected());
        QVERIFY(vm.polling());
        // The display form groups a six-character code as "ABC 123", while approval needs it
        // without the space.
        const QString code = vm.displayCode().remove(' ');
        // Polls by hand before approval: the check begins within the call, ends with no result and
        // leaves the screen where it is.
        vm.pollQuickConnect();
        QVERIFY(vm.checkingQuickConnect());
        QTRY_VERIFY(!vm.checkingQuickConnect());
        QCOMPARE(navigate.size(), 0);
        QVERIFY(fake.approveQuickConnect(code, fake.demoUserId()));
        vm.pollQuickConnect();
        QTRY_COMPARE(lastLocation(navigate), QString("/home"));
        // A used code must not be polled again, so both the polling and the code end with the
        // sign-in.
        QVERIFY(!vm.polling());
        QVERIFY(!vm.hasCode());
        QCOMPARE(*s.sessions->currentUserId(), fake.demoUserId());
    }

    // After a refused password sign-in, Quick Connect starts a new code
    // (each time it is chosen again) and signs in with it.
    void quickConnectAfterARefusedSignIn()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = *awaitTask(s.env.servers->addServer(fake.origin()));
        LoginScreenModel vm(s.services(), nullptr);
        QSignalSpy navigate(&vm, &LoginScreenModel::navigate);
        vm.init(server.id, QString("demo"), true);
        QTRY_VERIFY(vm.hasCode());
        const QString first = vm.displayCode();
        vm.selectPassword();
        // Leaving Quick Connect drops the code at once, so coming back has to request another.
        QVERIFY(!vm.hasCode());
        vm.login("demo", "wrong");
        QTRY_COMPARE(vm.errorText(), QString("Invalid username or password"));
        // Round 0 checks that the new code differs from the first and goes back to the password
        // form. Round 1 chooses Quick Connect again and stays there, so the code approved below is
        // the third one.
        for (int round = 0; round < 2; ++round) {
            vm.selectQuickConnect();
            QVERIFY(vm.quickConnectSelected());
            // The old password error is cleared as soon as the method changes, not when the new
            // code arrives.
            QCOMPARE(vm.errorText(), QString());
            QTRY_VERIFY(vm.hasCode());
            QVERIFY(vm.polling());
            if (round == 0) {
                QVERIFY(vm.displayCode() != first);
                vm.selectPassword();
            }
        }
        QVERIFY(fake.approveQuickConnect(vm.displayCode().remove(' '), fake.demoUserId()));
        vm.pollQuickConnect();
        QTRY_COMPARE(lastLocation(navigate), QString("/home"));
        QCOMPARE(*s.sessions->currentUserId(), fake.demoUserId());
    }

    void quickConnectFailures()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = *awaitTask(s.env.servers->addServer(fake.origin()));

        // Switched off on the server: straight to the password form, silently.
        fake.http().addFault("POST", "^/QuickConnect/Initiate$", FakeResponse::text("Quick connect is disabled", 401));
        {
            LoginScreenModel vm(s.services(), nullptr);
            vm.init(server.id, QVariant(), true);
            QTRY_VERIFY(!vm.loading());
            // The model tried Quick Connect on its own, so a refusal with 401 just falls back to
            // the password form. Chosen by the user, as happens next, the same refusal is
            // explained.
            QTRY_VERIFY(!vm.quickConnectSelected());
            QCOMPARE(vm.errorText(), QString());
            vm.selectQuickConnect();
            QTRY_COMPARE(vm.errorText(), QString("QuickConnect is disabled"));
        }
        // The 401 is removed before the 500 is added, so that one answer remains for this path.
        fake.http().clearFaults();
        fake.http().addFault("POST", "^/QuickConnect/Initiate$", FakeResponse::text("boom", 500));
        LoginScreenModel vm(s.services(), nullptr);
        vm.init(server.id, QVariant(), true);
        // Any reason to fall back silently is missing here: the status, the kind of error and the
        // server's text are all shown.
        QTRY_COMPARE(vm.errorText(), QString("QuickConnect unavailable (500, badResponse): boom"));
        // Unlike the 401 case, the model stays on Quick Connect, though without a code.
        QVERIFY(vm.quickConnectSelected());
        QVERIFY(!vm.hasCode());
    }

    void signInToAnUntrustedServerAsksForTheCertificate()
    {
        const auto certificate = SelfSignedCertificate::generate();
        QVERIFY(certificate);
        FakeMediaServer fake(flavour(FakeFlavour::emby));
        QVERIFY(fake.startTls(*certificate));
        ScreenEnv s;
        // Put straight into the store with a fingerprint of 64 letters a, which the running server
        // can't match, so the first sign-in meets a certificate problem.
        const std::optional<Server> added = storeWithAnotherCertificate(s, fake);
        LoginScreenModel vm(s.services(), nullptr);
        QSignalSpy navigate(&vm, &LoginScreenModel::navigate);
        QSignalSpy consent(&vm, &LoginScreenModel::certificateConsentRequested);
        vm.init(added->id, QString("demo"), true);
        QTRY_VERIFY(!vm.loading());
        vm.login("demo", "demo");
        // The password is never judged in this attempt; the certificate stops it, and the form
        // offers to ask for consent.
        QTRY_VERIFY(vm.certificatePrompt());
        QCOMPARE(vm.errorText(), QString(kUntrusted));

        // The model does not decide by itself: it emits the fingerprint and waits for
        // certificateConsent to bring the answer.
        vm.askToTrustCertificate();
        QTRY_COMPARE(consent.size(), 1);
        QCOMPARE(consent[0][0].toString().toLower(), QString::fromLatin1(certificate->sha256Hex()).toLower());
        // Declining starts nothing and keeps the offer open, which is why the question can be
        // asked a second time below.
        vm.certificateConsent(false, "demo", "demo");
        QVERIFY(!vm.busy());
        QVERIFY(vm.certificatePrompt());

        vm.askToTrustCertificate();
        QTRY_COMPARE(consent.size(), 2);
        // The name and password come with the consent, so the sign-in can be repeated at once with
        // the new certificate.
        vm.certificateConsent(true, "demo", "demo");
        QVERIFY(vm.busy());
        // Signed in: the page leaves for home and stays busy meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(lastLocation(navigate), QString("/home"), 15000);
        QCOMPARE(vm.errorText(), QString());
    }

    void startupDecisions()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        ScreenEnv s;
        {
            // The model borrows the environment's repositories, and restart() replaces those, so
            // each model lives in a block that ends before the next restart.
            StartupScreenModel vm(s.services(), nullptr);
            QSignalSpy navigate(&vm, &StartupScreenModel::navigate);
            vm.start();
            QTRY_COMPARE(lastLocation(navigate), QString("/server-select"));
        }
        // Leaves a server and a signed-in user in the store, the state the next startups begin
        // from.
        const Server server = s.env.signedIn(fake);
        {
            StartupScreenModel vm(s.services(), nullptr);
            QSignalSpy navigate(&vm, &StartupScreenModel::navigate);
            vm.start();
            QTRY_COMPARE(lastLocation(navigate), QString("/home"));
            QCOMPARE(*s.sessions->currentUserId(), fake.demoUserId());
        }
        // A restart restores the same user.
        s.restart();
        {
            StartupScreenModel vm(s.services(), nullptr);
            QSignalSpy navigate(&vm, &StartupScreenModel::navigate);
            vm.start();
            QTRY_COMPARE(lastLocation(navigate), QString("/home"));
            QCOMPARE(*s.sessions->currentUserId(), fake.demoUserId());
        }
        // A PIN on the remembered user: no restore, the user picker asks it.
        s.restart();
        // Written after the restart, so it goes through the reopened preferences that the next
        // model will read.
        awaitTask(PinCodeUtil(*s.env.prefs, "user", fake.demoUserId()).setPin("1234"));
        {
            StartupScreenModel vm(s.services(), nullptr);
            QSignalSpy navigate(&vm, &StartupScreenModel::navigate);
            vm.start();
            QTRY_COMPARE(lastLocation(navigate), "/server?serverId=" + server.id);
            // The restart made a new session repository, so a session here could only come from
            // this startup; the PIN must prevent that until it is proved.
            QVERIFY(!s.sessions->hasSession());
        }
    }
};

TARVO_TEST_MAIN(TestAuthScreenModels)
#include "test_auth_screen_models.moc"
