// The sign-in screens' flows when answers come out of order: the fake servers
// hold an older request's answer and release it after a newer flow finished,
// or after the screen model went. The older answer changes nothing.
//
// A flow copies the services it awaits, so a flow has ended once the copies of
// a watched service are back to their count before it started.
#include "auth_screen_env.h"

#include "auth/repositories/server_repository.h"
#include "ui/screens/auth/login_screen_model.h"
#include "ui/screens/auth/server_select_screen_model.h"
#include "ui/screens/auth/server_users_screen_model.h"
#include "ui/screens/auth/startup_screen_model.h"
#include "util/pin/pin_code_util.h"

#include "fakes/held_answers.h"

#include "test_registry.h"

#include <functional>
#include <memory>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QString kNoConnection = QStringLiteral("Unable to connect to server");
const QString kWrongPassword = QStringLiteral("Invalid username or password");

FakeMediaServerOptions namedServer(const QString &name, FakeFlavour kind = FakeFlavour::jellyfin)
{
    FakeMediaServerOptions o;
    o.flavour = kind;
    o.serverName = name;
    return o;
}

using PinAnswer = AuthScreenServices::PinAnswer;

// PIN prompts the test answers in the order it picks.
void holdPinPrompts(AuthScreenServices &services, HeldAnswers<PinAnswer> &prompts)
{
    services.pinPrompt = [&prompts](QString, bool) { return prompts.ask(); };
}

} // namespace

class TestFlowOrder : public QObject {
    Q_OBJECT

private slots:
    // Adding by address: the user gives up on a slow server and tries another
    // address, which fails. The slow server answers last: it is stored, but the
    // dialog keeps the newer failure and nothing navigates.
    void serverAddKeepsTheNewestOutcome()
    {
        FakeMediaServer slow;
        QVERIFY(slow.start());
        const auto held = slow.http().hold("GET", "^/System/Info/Public$", 1);
        ScreenEnv s;
        const AuthScreenServices services = s.services();
        ServerSelectScreenModel vm(services, nullptr);
        QSignalSpy navigate(&vm, &ServerSelectScreenModel::navigate);
        QSignalSpy closeDialog(&vm, &ServerSelectScreenModel::dialogCloseRequested);
        const long idle = services.servers.use_count();

        vm.setDialogOpen(true);
        vm.submitAddress(slow.origin());
        QTRY_COMPARE(held->arrived(), 1);
        vm.setDialogOpen(false);
        QVERIFY(!vm.dialogConnecting());
        vm.setDialogOpen(true);
        vm.submitAddress(closedAddress());
        QTRY_VERIFY_WITH_TIMEOUT(!vm.dialogConnecting(), 15000);
        QCOMPARE(vm.dialogError(), kNoConnection);

        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(services.servers.use_count(), idle, 15000);
        QCOMPARE(s.env.servers->servers().size(), 1);
        QCOMPARE(vm.dialogError(), kNoConnection);
        QVERIFY(!vm.dialogConnecting());
        QCOMPARE(vm.errorMessage(), kNoConnection);
        QCOMPARE(navigate.size(), 0);
        QCOMPARE(closeDialog.size(), 0);
    }

    // Each flow's watched service and a way to start it with its answer held.
    void flowsOutlivedByTheirScreen_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::newRow("server add") << "server add";
        QTest::newRow("user list") << "user list";
        QTest::newRow("password sign-in") << "password sign-in";
        QTest::newRow("quick connect code") << "quick connect code";
        QTest::newRow("start-up") << "start-up";
    }
    // A screen model destroyed while its flow waits: the answer arrives later,
    // finds nobody and writes nothing.
    void flowsOutlivedByTheirScreen()
    {
        QFETCH(QString, flow);
        FakeMediaServer fake(namedServer(QStringLiteral("Den"),
                                   flow == "password sign-in" ? FakeFlavour::emby : FakeFlavour::jellyfin));
        QVERIFY(fake.start());
        ScreenEnv s;
        std::optional<Server> server;
        if (flow == "user list" || flow == "start-up")
            server = s.env.signedIn(fake);
        else if (flow != "server add")
            server = *awaitTask(s.env.servers->addServer(fake.origin()));
        if (flow == "start-up")
            s.restart();
        const AuthScreenServices services = s.services();
        std::unique_ptr<QObject> vm;
        std::shared_ptr<FakeHold> held;
        std::function<void()> start;
        if (flow == "server add") {
            auto *select = new ServerSelectScreenModel(services, nullptr);
            vm.reset(select);
            held = fake.http().hold("GET", "^/System/Info/Public$", 1);
            start = [select, &fake] {
                select->setDialogOpen(true);
                select->submitAddress(fake.origin());
            };
        } else if (flow == "user list") {
            auto *users = new ServerUsersScreenModel(services, nullptr);
            vm.reset(users);
            held = fake.http().hold("GET", "^/Users/Public$", 1);
            start = [users, id = server->id] { users->load(id); };
        } else if (flow == "password sign-in") {
            auto *login = new LoginScreenModel(services, nullptr);
            vm.reset(login);
            login->init(server->id, QStringLiteral("demo"), true);
            QTRY_VERIFY(!login->loading());
            held = fake.http().hold("POST", "^/Users/AuthenticateByName$", 1);
            start = [login] { login->login(QStringLiteral("demo"), QStringLiteral("demo")); };
        } else if (flow == "quick connect code") {
            auto *login = new LoginScreenModel(services, nullptr);
            vm.reset(login);
            held = fake.http().hold("POST", "^/QuickConnect/Initiate$", 1);
            start = [login, id = server->id] { login->init(id, QVariant(), true); };
        } else {
            auto *startup = new StartupScreenModel(services, nullptr);
            vm.reset(startup);
            // The restored session's token is checked with the server.
            held = fake.http().hold("GET", ".*", 1);
            start = [startup] { startup->start(); };
        }
        QSignalSpy navigate(vm.get(), SIGNAL(navigate(QString)));
        start();
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 15000);
        vm.reset();
        QCOMPARE(navigate.size(), 0);

        // Only the test's own copies stay once every flow ended.
        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(services.servers.use_count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(services.serverUsers.use_count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(services.auth.use_count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(services.sessions.use_count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(services.clients.use_count(), 1, 15000);
        if (flow == "password sign-in")
            QVERIFY(!s.sessions->currentUserId());
    }

    // The user picker asked for one server's users, then for another's: the
    // first server's list, answering last, does not replace the second's.
    void userListKeepsTheNewestServer()
    {
        FakeMediaServer first(namedServer(QStringLiteral("First")));
        FakeMediaServer second(namedServer(QStringLiteral("Second")));
        QVERIFY(first.start());
        QVERIFY(second.start());
        ScreenEnv s;
        const Server a = *awaitTask(s.env.servers->addServer(first.origin()));
        const Server b = *awaitTask(s.env.servers->addServer(second.origin()));
        const auto held = first.http().hold("GET", "^/Users/Public$", 1);
        const AuthScreenServices services = s.services();
        ServerUsersScreenModel vm(services, nullptr);
        QSignalSpy navigate(&vm, &ServerUsersScreenModel::navigate);
        const long idle = services.serverUsers.use_count();

        vm.load(a.id);
        QTRY_COMPARE(held->arrived(), 1);
        vm.load(b.id);
        QTRY_VERIFY_WITH_TIMEOUT(!vm.loading(), 15000);
        QCOMPARE(vm.serverName(), QStringLiteral("Second"));
        // The user list is a model: any change of its rows shows in one of these.
        QSignalSpy usersReset(vm.users(), &QAbstractItemModel::modelReset);
        QSignalSpy usersInserted(vm.users(), &QAbstractItemModel::rowsInserted);
        QSignalSpy usersRemoved(vm.users(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy usersEdited(vm.users(), &QAbstractItemModel::dataChanged);
        QSignalSpy serverChanged(&vm, &ServerUsersScreenModel::serverChanged);

        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(services.serverUsers.use_count(), idle, 15000);
        QCOMPARE(vm.serverName(), QStringLiteral("Second"));
        QCOMPARE(usersReset.size() + usersInserted.size() + usersRemoved.size() + usersEdited.size(), 0);
        QCOMPARE(serverChanged.size(), 0);
        QCOMPARE(navigate.size(), 0);
    }

    // A user with a PIN picked twice: the first prompt answers last and is
    // not acted on; with the picker gone, an answer switches nothing either.
    void pinAnswerOfAnEarlierPickChangesNothing()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = s.env.signedIn(fake);
        awaitTask(PinCodeUtil(*s.env.prefs, "user", fake.demoUserId()).setPin("1234"));
        HeldAnswers<PinAnswer> prompts;
        AuthScreenServices services = s.services();
        holdPinPrompts(services, prompts);
        auto vm = std::make_unique<ServerUsersScreenModel>(services, nullptr);
        QSignalSpy navigate(vm.get(), &ServerUsersScreenModel::navigate);
        vm->load(server.id);
        QTRY_VERIFY(!vm->loading());

        vm->chooseUser(0);
        vm->chooseUser(0);
        QTRY_COMPARE(prompts.asked(), 2);
        prompts.answer(1, PinAnswer::cancelled);
        QTRY_COMPARE(prompts.answered(), 1);
        prompts.answer(0, PinAnswer::verified);
        QTRY_COMPARE(prompts.answered(), 2);
        QCOMPARE(navigate.size(), 0);
        QVERIFY(!s.sessions->currentUserId());

        vm->chooseUser(0);
        QTRY_COMPARE(prompts.asked(), 3);
        vm.reset();
        prompts.answer(2, PinAnswer::verified);
        QTRY_COMPARE(prompts.answered(), 3);
        QCOMPARE(navigate.size(), 0);
        QVERIFY(!s.sessions->currentUserId());
    }

    // The sign-in page opened again while a sign-in with the right password
    // waits; the new attempt has a wrong one. The old success, answering last,
    // neither switches the session nor leaves the page.
    void passwordSignInKeepsTheNewestOutcome()
    {
        FakeMediaServer fake(flavour(FakeFlavour::emby));
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = *awaitTask(s.env.servers->addServer(fake.origin()));
        const AuthScreenServices services = s.services();
        LoginScreenModel vm(services, nullptr);
        QSignalSpy navigate(&vm, &LoginScreenModel::navigate);
        vm.init(server.id, QStringLiteral("demo"), true);
        QTRY_VERIFY(!vm.loading());
        const long idle = services.auth.use_count();

        const auto held = fake.http().hold("POST", "^/Users/AuthenticateByName$", 1);
        vm.login(QStringLiteral("demo"), QStringLiteral("demo"));
        QTRY_COMPARE(held->arrived(), 1);
        vm.init(server.id, QStringLiteral("demo"), true);
        QVERIFY(!vm.busy());
        vm.login(QStringLiteral("demo"), QStringLiteral("wrong"));
        QVERIFY(vm.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!vm.busy(), 15000);
        QCOMPARE(vm.errorText(), kWrongPassword);

        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(services.auth.use_count(), idle, 15000);
        QCOMPARE(vm.errorText(), kWrongPassword);
        QVERIFY(!vm.busy());
        QCOMPARE(navigate.size(), 0);
        QVERIFY(!s.sessions->currentUserId());
    }

    // Quick Connect left for the password form and chosen again: the first
    // code, answering last, does not replace the second; an approval found by
    // a check the user walked away from signs nobody in.
    void quickConnectKeepsTheNewestCode()
    {
        FakeMediaServer fake;
        QVERIFY(fake.start());
        ScreenEnv s;
        const Server server = *awaitTask(s.env.servers->addServer(fake.origin()));
        const auto held = fake.http().hold("POST", "^/QuickConnect/Initiate$", 1);
        LoginScreenModel vm(s.services(), nullptr);
        QSignalSpy navigate(&vm, &LoginScreenModel::navigate);
        vm.init(server.id, QVariant(), true);
        QTRY_COMPARE(held->arrived(), 1);
        vm.selectPassword();
        vm.selectQuickConnect();
        QTRY_VERIFY_WITH_TIMEOUT(vm.hasCode(), 15000);
        const QString code = vm.displayCode();
        // The client is the factory's: the screen, the factory and this test hold it.
        const auto client = s.env.factory.getClient(server.address, server.id, server.serverType);
        const long withOlder = client.use_count();

        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(client.use_count(), withOlder - 1, 15000);
        QCOMPARE(vm.displayCode(), code);
        QVERIFY(vm.quickConnectSelected());

        // Approved elsewhere while a check is out; the user picks the password form meanwhile.
        const auto check = fake.http().hold("GET", "^/QuickConnect/Connect$", 1);
        QVERIFY(fake.approveQuickConnect(QString(code).remove(' '), fake.demoUserId()));
        const long idle = client.use_count();
        vm.pollQuickConnect();
        QTRY_COMPARE(check->arrived(), 1);
        vm.selectPassword();
        check->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(client.use_count(), idle, 15000);
        QCOMPARE(navigate.size(), 0);
        QVERIFY(fake.http().requestsTo("/Users/AuthenticateWithQuickConnect").isEmpty());
        QVERIFY(!s.sessions->currentUserId());
        QVERIFY(!vm.quickConnectSelected());
    }

    // The certificate trusted, then the page opened afresh before the server
    // answered: the late answer pins the certificate in the store, but the
    // page starts no sign-in of its own.
    void certificateTrustAbandonedChangesNothing()
    {
        const auto certificate = SelfSignedCertificate::generate();
        QVERIFY(certificate);
        FakeMediaServer fake(flavour(FakeFlavour::emby));
        QVERIFY(fake.startTls(*certificate));
        ScreenEnv s;
        const Server stored = storeWithAnotherCertificate(s, fake);
        const AuthScreenServices services = s.services();
        LoginScreenModel vm(services, nullptr);
        QSignalSpy navigate(&vm, &LoginScreenModel::navigate);
        QSignalSpy consent(&vm, &LoginScreenModel::certificateConsentRequested);
        vm.init(stored.id, QStringLiteral("demo"), true);
        QTRY_VERIFY(!vm.loading());
        vm.login(QStringLiteral("demo"), QStringLiteral("demo"));
        QTRY_VERIFY_WITH_TIMEOUT(vm.certificatePrompt(), 15000);
        vm.askToTrustCertificate();
        QTRY_COMPARE_WITH_TIMEOUT(consent.size(), 1, 15000);
        const long idle = services.servers.use_count();

        const auto held = fake.http().hold("GET", "^/System/Info/Public$", 1);
        vm.certificateConsent(true, QStringLiteral("demo"), QStringLiteral("demo"));
        QVERIFY(vm.busy());
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 15000);
        vm.init(stored.id, QStringLiteral("demo"), true);
        QVERIFY(!vm.busy());
        const qsizetype signIns = fake.http().requestsTo("/Users/AuthenticateByName").size();

        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(services.servers.use_count(), idle, 15000);
        QVERIFY(!vm.busy());
        QCOMPARE(fake.http().requestsTo("/Users/AuthenticateByName").size(), signIns);
        QCOMPARE(navigate.size(), 0);
        QVERIFY(!s.sessions->currentUserId());
    }
};

TARVO_TEST_MAIN(TestFlowOrder)
#include "test_flow_order.moc"
