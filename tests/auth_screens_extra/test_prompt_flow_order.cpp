// Flows of the PIN entry and the Emby Connect screen whose answers come late:
// after the entry was opened afresh, or after the screen model went. The late
// answer changes nothing.
#include "ui/screens/auth/emby_connect/emby_connect_screen_model.h"
#include "ui/components/pin/pin_entry_state.h"
#include "ui/components/pin/pin_prompts.h"

#include "auth_screens_world.h"
#include "fakes/held_answers.h"

#include <QSignalSpy>
#include "test_registry.h"

#include <memory>

using namespace tarvo;
using namespace tarvo::test;
using namespace std::chrono_literals;

namespace {

void typeDigits(PinEntryState &state, const QString &digits)
{
    for (const QChar c : digits)
        state.handleKey(Qt::Key_0 + (c.unicode() - '0'), QString(c), 0);
}

QCoro::Task<void> storedWhenAnswered(HeldAnswers<bool> &stores)
{
    co_await stores.ask();
}

} // namespace

class TestPromptFlowOrder : public QObject {
    Q_OBJECT

private slots:
    // A wrong PIN is being counted when the entry opens afresh: the late
    // lock-out is not shown on the new entry. Destroyed while counting, the
    // entry is not touched.
    void failedAttemptCountedLateChangesNothing()
    {
        HeldAnswers<std::chrono::milliseconds> counts;
        PinEntryCallbacks callbacks;
        callbacks.onVerify = [](const QString &) { return false; };
        callbacks.onFailedAttempt = [&counts] { return counts.ask(); };
        auto state = std::make_unique<PinEntryState>(PinEntryState::Verify, callbacks);
        state->start();
        typeDigits(*state, "1111");
        QVERIFY(state->busy());
        QCOMPARE(counts.asked(), 1);

        state->start();
        typeDigits(*state, "12");
        counts.answer(0, 30s);
        QTRY_COMPARE(counts.answered(), 1);
        QCOMPARE(state->errorMessage(), QString());
        QCOMPARE(state->enteredCount(), 2);
        QVERIFY(!state->busy());

        typeDigits(*state, "34");
        QCOMPARE(counts.asked(), 2);
        state.reset();
        counts.answer(1, 0ms);
        QTRY_COMPARE(counts.answered(), 2);
    }

    // A new PIN is being stored when the entry opens afresh: the late store
    // does not close the new entry. Destroyed while storing, nothing breaks.
    void pinStoredLateChangesNothing()
    {
        HeldAnswers<bool> stores;
        PinEntryCallbacks callbacks;
        callbacks.onPinSet = [&stores](const QString &) { return storedWhenAnswered(stores); };
        auto state = std::make_unique<PinEntryState>(PinEntryState::Set, callbacks);
        QSignalSpy finished(state.get(), &PinEntryState::finished);
        state->start();
        typeDigits(*state, "24682468");
        QVERIFY(state->busy());
        QCOMPARE(stores.asked(), 1);

        state->start();
        stores.answer(0, true);
        QTRY_COMPARE(stores.answered(), 1);
        QVERIFY(state->isOpen());
        QVERIFY(!state->busy());
        QCOMPARE(finished.size(), 0);

        typeDigits(*state, "13571357");
        QCOMPARE(stores.asked(), 2);
        state.reset();
        stores.answer(1, true);
        QTRY_COMPARE(stores.answered(), 2);
        QCOMPARE(finished.size(), 0);
    }

    void embyConnectOutlivedByItsScreen_data()
    {
        QTest::addColumn<bool>("atServer");
        QTest::newRow("account sign-in") << false;
        QTest::newRow("server connection") << true;
    }
    // The Emby Connect screen goes while the account service or the server
    // has not answered yet: the answer finds nobody, and nothing navigates.
    void embyConnectOutlivedByItsScreen()
    {
        QFETCH(bool, atServer);
        AuthScreensWorld w;
        QVERIFY(w.start());
        w.linkTwoServers();
        PinPrompts prompts(nullptr);
        const long idle = w.repository.use_count();
        auto vm = std::make_unique<EmbyConnectScreenModel>();
        vm->setServices(w.repository, w.prefs, &prompts);
        QSignalSpy navigated(vm.get(), &EmbyConnectScreenModel::navigationRequested);

        std::shared_ptr<FakeHold> held;
        if (atServer) {
            vm->signIn(QStringLiteral("amy@example.org"), kWorldPassword);
            QTRY_COMPARE_WITH_TIMEOUT(vm->phase(), EmbyConnectScreenModel::ServerList, 20000);
            held = w.emby.http().hold("GET", "^/Connect/Exchange$", 1);
            vm->connectToServer(0);
            QCOMPARE(vm->phase(), EmbyConnectScreenModel::ConnectingToServer);
        } else {
            held = w.connect.http().hold("POST", "^/service/user/authenticate$", 1);
            vm->signIn(QStringLiteral("amy@example.org"), kWorldPassword);
            QCOMPARE(vm->phase(), EmbyConnectScreenModel::Authenticating);
        }
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 20000);
        vm.reset();

        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(w.repository.use_count(), idle, 20000);
        QCOMPARE(navigated.size(), 0);
    }
};

TARVO_TEST_MAIN(TestPromptFlowOrder)
#include "test_prompt_flow_order.moc"
