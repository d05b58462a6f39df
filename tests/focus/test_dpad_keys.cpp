/*
 * Checks which keys count as direction, select, back and context menu, how Qt key events become
 * key phases, and which phases the handlers take or let travel on. Inputs are built by hand and
 * passed straight to the functions, so no window or focused item is involved. The select tests
 * share a static count of key-ups still to be swallowed: a select press raises it and the next
 * select key-up lowers it, which is why it is reset before each test.
 */
#include "util/focus/dpad_keys.h"

#include "test_registry.h"

using namespace tarvo;

namespace {
// Stands in for DpadKeyInput::from() where a test needs no real QKeyEvent.
DpadKeyInput key(int k, KeyPhase phase = KeyPhase::Down)
{
    DpadKeyInput input;
    input.key = k;
    input.phase = phase;
    return input;
}
} // namespace

class TestDpadKeys : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init() before each test function and each data row. A count left by an earlier
    // press would turn a later key-up into Handled where Ignored is expected.
    void init() { SelectKeyUpSuppressor::reset(); }

    void keySets_data()
    {
        QTest::addColumn<int>("key");
        // Each predicate is compared with the presence of its letter, so a row for one set also
        // demands that the other three predicates say no.
        QTest::addColumn<QString>("sets"); // d=direction s=select b=back c=context
        QTest::newRow("up") << int(Qt::Key_Up) << "d";
        QTest::newRow("left") << int(Qt::Key_Left) << "d";
        QTest::newRow("select") << int(Qt::Key_Select) << "s";
        QTest::newRow("enter") << int(Qt::Key_Return) << "s";
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "s";
        QTest::newRow("space") << int(Qt::Key_Space) << "s";
        QTest::newRow("gamepad A") << TvKeyCodes::GameButtonA << "s";
        QTest::newRow("accept") << TvKeyCodes::Accept << "s";
        QTest::newRow("escape") << int(Qt::Key_Escape) << "b";
        QTest::newRow("go back") << int(Qt::Key_Back) << "b";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "b";
        QTest::newRow("gamepad B") << TvKeyCodes::GameButtonB << "b";
        QTest::newRow("menu") << int(Qt::Key_Menu) << "c";
        QTest::newRow("gamepad X") << TvKeyCodes::GameButtonX << "c";
        QTest::newRow("tab") << int(Qt::Key_Tab) << "";
        QTest::newRow("page down") << int(Qt::Key_PageDown) << "";
    }
    void keySets()
    {
        QFETCH(int, key);
        QFETCH(QString, sets);
        QCOMPARE(DpadKeys::isDirectional(key), sets.contains('d'));
        QCOMPARE(DpadKeys::isSelectKey(key), sets.contains('s'));
        QCOMPARE(DpadKeys::isBackKey(key), sets.contains('b'));
        QCOMPARE(DpadKeys::isContextMenuKey(key), sets.contains('c'));
    }

    void directionsAreDistinct()
    {
        QVERIFY(DpadKeys::isUpKey(Qt::Key_Up) && !DpadKeys::isUpKey(Qt::Key_Down));
        QVERIFY(DpadKeys::isDownKey(Qt::Key_Down) && !DpadKeys::isDownKey(Qt::Key_Up));
        QVERIFY(DpadKeys::isLeftKey(Qt::Key_Left) && !DpadKeys::isLeftKey(Qt::Key_Right));
        QVERIFY(DpadKeys::isRightKey(Qt::Key_Right) && !DpadKeys::isRightKey(Qt::Key_Left));
    }

    // Holding the key must not activate again, and neither must letting it go, so Repeat and Up
    // are refused even for a select key.
    void activateKeyIsADownOnly()
    {
        QVERIFY(DpadKeys::isActivateKey(key(Qt::Key_Return)));
        QVERIFY(!DpadKeys::isActivateKey(key(Qt::Key_Return, KeyPhase::Repeat)));
        QVERIFY(!DpadKeys::isActivateKey(key(Qt::Key_Return, KeyPhase::Up)));
        QVERIFY(!DpadKeys::isActivateKey(key(Qt::Key_Left)));
    }

    void eventPhases()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        // The last argument marks the event as auto-repeat, which is what separates Repeat from
        // Down; the event type is KeyPress for both.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
        QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QCOMPARE(DpadKeyInput::from(&press)->phase, KeyPhase::Down);
        QCOMPARE(DpadKeyInput::from(&repeat)->phase, KeyPhase::Repeat);
        QCOMPARE(DpadKeyInput::from(&release)->phase, KeyPhase::Up);
        // Some platforms send release and press pairs while a key is held. Passed on as Up, such a
        // release would use up the pending key-up before the key is really let go, so from() gives
        // no input for it.
        QVERIFY(!DpadKeyInput::from(&repeatRelease));
    }

    void oneShotSelectActsOncePerPress()
    {
        int selected = 0;
        DpadCallbacks callbacks;
        callbacks.onSelect = [&] { ++selected; };
        QCOMPARE(dpadKeyHandler(callbacks, key(Qt::Key_Return)), KeyResult::Handled);
        QCOMPARE(dpadKeyHandler(callbacks, key(Qt::Key_Return, KeyPhase::Repeat)), KeyResult::Ignored);
        QCOMPARE(dpadKeyHandler(callbacks, key(Qt::Key_Return, KeyPhase::Repeat)), KeyResult::Ignored);
        // The press at the start left one key-up pending, and this one uses it up. It counts as
        // Handled although the callback does not run again.
        QCOMPARE(dpadKeyHandler(callbacks, key(Qt::Key_Return, KeyPhase::Up)), KeyResult::Handled);
        QCOMPARE(selected, 1);
        // A select key-up with nothing pending travels on.
        QCOMPARE(handleOneShotSelect(key(Qt::Key_Return, KeyPhase::Up), [] {}), KeyResult::Ignored);
    }

    void suppressedKeyUpLandsAnywhere()
    {
        // The suppressor counts key-ups and does not remember the key: Space goes down here, and
        // the key-up of Select is the one swallowed.
        handleOneShotSelect(key(Qt::Key_Space), [] {});
        QCOMPARE(SelectKeyUpSuppressor::pending(), 1);
        // The key-up reached a widget that does not use one-shot select...
        // ...so the next select key-up reaching any user is swallowed instead.
        QCOMPARE(handleOneShotSelect(key(Qt::Key_Select, KeyPhase::Up), [] {}), KeyResult::Handled);
        QCOMPARE(SelectKeyUpSuppressor::pending(), 0);
        QCOMPARE(handleOneShotSelect(key(Qt::Key_Select, KeyPhase::Up), [] {}), KeyResult::Ignored);
        // A key-up with nothing pending leaves the count at 0 instead of taking it below.
        QCOMPARE(SelectKeyUpSuppressor::pending(), 0);
    }

    void directionsWithoutCallbacksTravelOn()
    {
        int right = 0;
        DpadCallbacks callbacks;
        callbacks.onRight = [&] { ++right; };
        QCOMPARE(dpadKeyHandler(callbacks, key(Qt::Key_Left)), KeyResult::Ignored);
        QCOMPARE(dpadKeyHandler(callbacks, key(Qt::Key_Right)), KeyResult::Handled);
        QCOMPARE(dpadKeyHandler(callbacks, key(Qt::Key_Right, KeyPhase::Repeat)), KeyResult::Handled);
        QCOMPARE(dpadKeyHandler(callbacks, key(Qt::Key_Right, KeyPhase::Up)), KeyResult::Ignored);
        QCOMPARE(dpadKeyHandler(callbacks, key(Qt::Key_Return)), KeyResult::Ignored);
        // One call for the press and one for the repeat; the key-up adds none. Directions thus
        // repeat while held, unlike select.
        QCOMPARE(right, 2);
    }

    void edges_data()
    {
        QTest::addColumn<int>("key");
        // Holds a KeyPhase as a number, with 0 for Down, 1 for Repeat and 2 for Up. Reordering the
        // enum would change what the rows mean.
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("handled");
        QTest::newRow("left at left edge") << int(Qt::Key_Left) << 0 << true << false << true;
        QTest::newRow("left repeat at left edge") << int(Qt::Key_Left) << 1 << true << false << true;
        QTest::newRow("left key-up at left edge") << int(Qt::Key_Left) << 2 << true << false << false;
        // Only the key that points out of the edge is consumed; one that points inward travels on,
        // so that focus can still move.
        QTest::newRow("right at left edge") << int(Qt::Key_Right) << 0 << true << false << false;
        QTest::newRow("right at right edge") << int(Qt::Key_Right) << 0 << false << true << true;
        QTest::newRow("no edges") << int(Qt::Key_Left) << 0 << false << false << false;
        QTest::newRow("up at both edges") << int(Qt::Key_Up) << 0 << true << true << false;
    }
    void edges()
    {
        QFETCH(int, key);
        QFETCH(int, phase);
        QFETCH(bool, left);
        QFETCH(bool, right);
        QFETCH(bool, handled);
        // The fetched column named key hides the helper function, so the helper is reached through
        // the global scope.
        QCOMPARE(consumeIfEdge(::key(key, KeyPhase(phase)), left, right) == KeyResult::Handled, handled);
    }
};

TARVO_TEST_GUILESS_MAIN(TestDpadKeys)
#include "test_dpad_keys.moc"
