// The PIN entry state against callbacks and a stored lock, and the prompts
// asked by code that is not a view.
#include "ui/components/pin/pin_entry_state.h"
#include "ui/components/pin/pin_prompts.h"
#include "util/pin/pin_code_util.h"

#include "await_task.h"
#include "fakes/fake_clock.h"

#include <typed_preference_store/preference_store.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

#include <memory>

using namespace tarvo;
using namespace std::chrono_literals;

namespace {

// A preference store over a temporary file, with a clock for the lock.
struct LockFixture {
    // Declared first so that it is destroyed last: members go in reverse order, so the store is
    // gone before its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    // Shared between the test and the locks it builds, so advancing it here moves the lock's time
    // too. The fixed start keeps the lock-out times the same on every run.
    std::shared_ptr<test::FakeClock> clock =
        std::make_shared<test::FakeClock>(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));

    LockFixture()
    {
        prefs = std::make_unique<PreferenceStore>(dir.filePath("prefs.json"));
        prefs->initBlocking();
    }
    // The body runs before the members are destroyed, so the pending writes end while both the
    // store and its folder still exist.
    ~LockFixture() { test::awaitTask(prefs->flushPendingWrites()); }
    // Each call builds a new lock object over the one store. The PIN lives in the store under
    // scope and user, so a temporary is enough to set a PIN that other code then checks, as
    // promptsWithAndWithoutHost does.
    PinCodeUtil lock(const QString &scope, const QString &userId)
    {
        return PinCodeUtil(*prefs, scope, userId, clock);
    }
};

// Takes the characters 0 to 9 only, since the key code is Key_0 plus the distance from '0': '2'
// gives Key_2. The results of handleKey are ignored, so it can also type at a closed entry.
void typeKeys(PinEntryState &state, const QString &digits)
{
    for (const QChar c : digits)
        state.handleKey(Qt::Key_0 + (c.unicode() - '0'), QString(c), 0);
}

} // namespace

// Verifying answers within the call that types the fourth digit, so those checks follow directly.
// Counting a failure and storing a PIN are tasks, so there the tests wait with the QTRY macros.
class TestPinEntry : public QObject {
    Q_OBJECT

private slots:
    void formatWait_data()
    {
        // Waits are cut down to whole units, not rounded: 59,900 ms gives 59s, and 90,000 ms gives
        // 1m with the 30 seconds dropped.
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("30 s") << qint64(30'000) << "30s";
        QTest::newRow("59.9 s") << qint64(59'900) << "59s";
        QTest::newRow("90 s") << qint64(90'000) << "1m";
        QTest::newRow("900 s") << qint64(900'000) << "15m";
        QTest::newRow("under a second") << qint64(400) << "0s";
    }
    void formatWait()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(PinEntryState::formatWait(std::chrono::milliseconds(ms)), text);
    }

    // Keyboard digits complete the entry at the fourth; no confirm key.
    void verifyByKeyboard()
    {
        QStringList asked;
        PinEntryCallbacks callbacks;
        // The lambda refers to asked, which is declared before the state and so outlives it.
        callbacks.onVerify = [&](const QString &pin) {
            asked << pin;
            return pin == "2580";
        };
        PinEntryState state(PinEntryState::Verify, callbacks);
        QSignalSpy finished(&state, &PinEntryState::finished);
        state.start();
        QCOMPARE(state.title(), QString("Enter PIN"));
        QCOMPARE(state.subtitle(), QString("Enter your 4-digit PIN"));

        // Main row by key, keypad by character, repeats and releases swallowed.
        QVERIFY(state.handleKey(Qt::Key_2, "2", 0));
        // Both calls report the key as handled, yet the count stays at 1: only the call with 0 as
        // its last argument entered a digit.
        QVERIFY(state.handleKey(Qt::Key_2, "2", 1));
        QVERIFY(state.handleKey(Qt::Key_2, "2", 2));
        QCOMPARE(state.enteredCount(), 1);
        // The key code is 0 here, so the digit can only come from the text.
        QVERIFY(state.handleKey(0, "5", 0));
        QVERIFY(!state.handleKey(Qt::Key_Left, QString(), 0));
        QVERIFY(!state.handleKey(Qt::Key_Backspace, QString(), 0)); // left to the dialog: it closes
        QCOMPARE(state.enteredCount(), 2);
        // Completes 2, 5, 8, 0. The callback runs once with all four digits, and success closes
        // the entry and empties it.
        typeKeys(state, "80");
        QCOMPARE(asked, QStringList({"2580"}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(!state.isOpen());
        QCOMPARE(state.enteredCount(), 0);
    }

    // The user lock has no lock-out: every wrong PIN says "Incorrect PIN".
    void wrongPinWithoutLockout()
    {
        LockFixture f;
        PinCodeUtil lock = f.lock("user", "u1");
        test::awaitTask(lock.setPin("1357"));
        // With false the callbacks count no failures, which the missing failedKey below confirms.
        PinEntryState state(PinEntryState::Verify, PinEntryCallbacks::verifying(lock, false));
        QSignalSpy finished(&state, &PinEntryState::finished);
        state.start();
        // Eight rounds go past the sixth failure, at which the counting lock in lockout() would
        // refuse further entries.
        for (int i = 0; i < 8; ++i) {
            typeKeys(state, "1111");
            QCOMPARE(state.errorMessage(), QString("Incorrect PIN"));
            QCOMPARE(state.enteredCount(), 0);
        }
        QVERIFY(finished.isEmpty());
        QVERIFY(!f.prefs->containsKey(lock.failedKey()));
        // The digit that clears the message also counts as the first of the new entry: 1 and then
        // 357 make the stored 1357.
        typeKeys(state, "1");
        QCOMPARE(state.errorMessage(), QString()); // a new digit clears the message
        typeKeys(state, "357");
        QCOMPARE(finished.size(), 1);
        QVERIFY(state.result());
    }

    // The kids lock counts failures: the sixth starts a 30 s lock-out, during
    // which entries are refused without being checked or counted.
    void lockout()
    {
        LockFixture f;
        PinCodeUtil lock = f.lock("kids", "u1");
        test::awaitTask(lock.setPin("4242"));
        PinEntryCallbacks callbacks = PinEntryCallbacks::verifying(lock, true);
        int verifies = 0;
        // A copy of the original callback, taken before the member is replaced. A wrapper that
        // called callbacks.onVerify itself would call itself without end.
        auto verify = callbacks.onVerify;
        callbacks.onVerify = [&](const QString &pin) {
            ++verifies;
            return verify(pin);
        };
        PinEntryState state(PinEntryState::Verify, callbacks);
        state.start();
        // The failure is counted by a task that keeps the entry busy, so the message is read only
        // once that has ended.
        const auto enterWrong = [&] {
            typeKeys(state, "0000");
            QTRY_VERIFY(!state.busy());
        };
        for (int i = 0; i < 5; ++i) {
            enterWrong();
            QCOMPARE(state.errorMessage(), QString("Incorrect PIN"));
        }
        enterWrong();
        QCOMPARE(state.errorMessage(), QString("Too many attempts. Try again in 30s."));
        QCOMPARE(verifies, 6);

        // 30 s less 12.5 s leaves 17.5 s, which formatWait cuts to 17s. The PIN typed now is the
        // right one, so the refusal comes from the lock-out alone.
        f.clock->advance(12'500);
        typeKeys(state, "4242");
        QCOMPARE(state.errorMessage(), QString("Too many attempts. Try again in 17s."));
        QCOMPARE(verifies, 6);
        QVERIFY(state.isOpen());
        QCOMPARE(f.prefs->getInt(lock.failedKey()), std::optional<qint64>(6));

        // 32.5 s have now passed since the sixth failure, so the 30 s are over and the right PIN
        // is checked again.
        f.clock->advance(20'000);
        QSignalSpy finished(&state, &PinEntryState::finished);
        typeKeys(state, "4242");
        QCOMPARE(finished.size(), 1);
        QVERIFY(state.result());
    }

    // On-screen presses closer than 140 ms count once; keyboard digits do not wait.
    void debounce()
    {
        const auto clock = std::make_shared<test::FakeClock>();
        // Empty callbacks will do because the count never gets beyond three, so no entry is
        // completed.
        PinEntryState state(PinEntryState::Verify, {}, clock);
        state.start();
        QVERIFY(state.pressDigit(7));
        clock->advance(100);
        QVERIFY(!state.pressDigit(7));
        QCOMPARE(state.enteredCount(), 1);
        // 140 ms after the accepted press the next one counts. So the bound itself is enough, and
        // the refused press at 100 ms did not restart the wait.
        clock->advance(40);
        QVERIFY(state.pressDigit(7));
        QCOMPARE(state.enteredCount(), 2);
        QVERIFY(state.handleKey(Qt::Key_7, "7", 0));
        QCOMPARE(state.enteredCount(), 3);
        // Backspace shares the wait with the digits: 10 ms after the last ones it is refused, and
        // after 200 ms more it takes the count from 3 to 2.
        clock->advance(10);
        QVERIFY(!state.pressBackspace());
        clock->advance(200);
        QVERIFY(state.pressBackspace());
        QCOMPARE(state.enteredCount(), 2);
        clock->advance(200);
        QVERIFY(state.pressClear());
        QCOMPARE(state.enteredCount(), 0);
    }

    // Set mode asks for the PIN twice and stores it only if both match. A mismatch goes back to
    // the first step.
    void setMode()
    {
        QStringList stored;
        PinEntryCallbacks callbacks;
        callbacks.onPinSet = [&](const QString &pin) -> QCoro::Task<void> {
            stored << pin;
            co_return;
        };
        // Given on purpose: even with this callback, Set mode does not offer the forgotten-PIN
        // way.
        callbacks.onForgotPin = [] {};
        PinEntryState state(PinEntryState::Set, callbacks);
        QSignalSpy finished(&state, &PinEntryState::finished);
        state.start();
        QVERIFY(!state.forgotAvailable());
        QCOMPARE(state.title(), QString("Set PIN"));
        QCOMPARE(state.subtitle(), QString("Enter a 4-digit PIN"));
        typeKeys(state, "1234");
        QCOMPARE(state.title(), QString("Confirm PIN"));
        QCOMPARE(state.subtitle(), QString("Re-enter your PIN to confirm"));
        typeKeys(state, "4321");
        QCOMPARE(state.errorMessage(), QString("PINs do not match"));
        QCOMPARE(state.title(), QString("Set PIN"));
        QVERIFY(stored.isEmpty());

        // After the mismatch both steps are needed again; the earlier 1234 no longer counts.
        typeKeys(state, "9876");
        typeKeys(state, "9876");
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished.at(0).at(0).toBool());
        QCOMPARE(stored, QStringList({"9876"}));
    }

    void setModeStoresTheLock()
    {
        LockFixture f;
        PinCodeUtil lock = f.lock("user", "u9");
        PinEntryState state(PinEntryState::Set, PinEntryCallbacks::setting(lock));
        QSignalSpy finished(&state, &PinEntryState::finished);
        state.start();
        // The leading zero must survive, so the PIN has to stay text from the keys to the store.
        typeKeys(state, "0246");
        typeKeys(state, "0246");
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(lock.isPinEnabled());
        QVERIFY(lock.verifyPin("0246"));
    }

    void cancelAndForgot()
    {
        int forgotten = 0;
        PinEntryCallbacks callbacks;
        callbacks.onVerify = [](const QString &) { return true; };
        PinEntryState plain(PinEntryState::Verify, callbacks);
        plain.start();
        QVERIFY(!plain.forgotAvailable());

        callbacks.onForgotPin = [&] { ++forgotten; };
        PinEntryState state(PinEntryState::Verify, callbacks);
        QSignalSpy finished(&state, &PinEntryState::finished);
        state.start();
        QVERIFY(state.forgotAvailable());
        typeKeys(state, "12");
        state.cancel();
        // The second call meets a closed entry and sends no second finished signal.
        state.cancel();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!finished.at(0).at(0).toBool());
        QCOMPARE(state.enteredCount(), 0);
        typeKeys(state, "1234"); // closed: nothing happens
        QCOMPARE(finished.size(), 1);

        // The same object can be started again after closing. Forgetting then ends it with false
        // and runs the callback once.
        state.start();
        state.forgot();
        QCOMPARE(finished.size(), 2);
        QVERIFY(!finished.at(1).at(0).toBool());
        QCOMPARE(forgotten, 1);
    }

    // Without a dialog host nothing can be shown: the answer is no.
    void promptsWithAndWithoutHost()
    {
        LockFixture f;
        PinPrompts prompts(nullptr);
        test::awaitTask(f.lock("user", "u1").setPin("1111"));
        QVERIFY(!prompts.hasHost());
        QCOMPARE(test::awaitTask(prompts.verifyUserLock(*f.prefs, "u1", true)),
                 PinPromptOutcome::cancelled);

        QString typed = "1111";
        bool forgot = false;
        // The connected slot plays the dialog host: without it the same call was cancelled, with
        // it the prompt is shown and answered.
        const auto connection = connect(&prompts, &PinPrompts::requested, this,
                                        [&](PinEntryState *state) {
                                            QVERIFY(state->isOpen());
                                            QVERIFY(state->forgotAvailable());
                                            // Typing is put off to the event loop, after the
                                            // requested signal has returned. With the state as
                                            // context the timer does not fire if the state is
                                            // gone.
                                            QTimer::singleShot(0, state, [state, &typed, &forgot] {
                                                if (forgot)
                                                    state->forgot();
                                                else
                                                    typeKeys(*state, typed);
                                            });
                                        });
        QCOMPARE(test::awaitTask(prompts.verifyUserLock(*f.prefs, "u1", true)),
                 PinPromptOutcome::verified);
        forgot = true;
        QCOMPARE(test::awaitTask(prompts.verifyUserLock(*f.prefs, "u1", true)),
                 PinPromptOutcome::forgotten);
        // The slot refers to the locals typed and forgot, so it is cut off before they go.
        disconnect(connection);
    }
};

TARVO_TEST_MAIN(TestPinEntry)
#include "test_pin_entry.moc"
