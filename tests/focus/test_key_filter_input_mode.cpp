/*
 * Sends simulated keys, mouse moves and wheel turns to a real window and checks how the focus
 * system's key filter and input mode tracker react. A key first meets the before-delivery
 * handlers, then the focused item, and then the handlers for unhandled keys; synthesised gamepad
 * keys enter the same filter. The tracker follows keyboard and pointer use once attach() has been
 * called. Each test gets a new focus system and an active window from init(), while handlers that
 * a test adds are removed by that test.
 */
#include <async_support/clock.h>
#include "util/focus/focus_environment.h"
#include "util/focus/gamepad/gamepad_key_synthesizer.h"
#include "util/focus/focus_system.h"
#include "util/focus/global_key_filter.h"
#include "util/focus/input_mode_tracker.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;

class TestKeyFilterInputMode : public QObject {
    Q_OBJECT

    std::unique_ptr<FocusSystem> m_focus;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the window's content item, so it is never deleted here and is valid only from
    // init() to cleanup().
    QQuickItem *m_item = nullptr;

private slots:
    // The order matters: the window has to be shown, exposed and active before the item is given
    // focus, or keys sent to the window might not reach it. A failed check here skips the test
    // itself.
    void init()
    {
        m_focus = std::make_unique<FocusSystem>(QCoreApplication::instance(), tarvo::Clock::system());
        // Forces desktop behaviour whatever machine runs the tests; the TV tests switch it back on
        // themselves.
        m_focus->environment().setTvOverride(false);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(400, 300);
        m_item = new QQuickItem(m_window->contentItem());
        m_item->setSize(QSizeF(100, 50));
        m_item->setActiveFocusOnTab(true);
        m_window->show();
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(m_window->isActive());
        m_item->forceActiveFocus();
    }
    void cleanup()
    {
        // The window and its items go first, while the focus system that serves them still exists.
        m_window.reset();
        m_focus.reset();
    }

    // Before attach() the tracker has seen no input, so the mode comes straight from the
    // environment: pointer on a desktop, keyboard on TV, changing as soon as the override does.
    // The pointer is not live, as none has moved.
    void fallbackOutsideTracker()
    {
        auto *tracker = &m_focus->inputMode();
        QCOMPARE(tracker->mode(), InputModeTracker::Pointer);
        QVERIFY(!tracker->pointerIsLive());
        m_focus->environment().setTvOverride(true);
        QCOMPARE(tracker->mode(), InputModeTracker::Keyboard);
    }

    void desktopTransitions()
    {
        auto *tracker = &m_focus->inputMode();
        tracker->attach();
        QCOMPARE(tracker->mode(), InputModeTracker::Pointer);
        // Focus visuals need both a true argument and keyboard mode; the checks below take away
        // one at a time.
        QVERIFY(!tracker->showFocusVisuals(true));

        QTest::keyRelease(m_window.get(), Qt::Key_A); // a key-up alone changes nothing
        QCOMPARE(tracker->mode(), InputModeTracker::Pointer);

        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QCOMPARE(tracker->mode(), InputModeTracker::Keyboard);
        QVERIFY(tracker->showFocusVisuals(true));
        QVERIFY(!tracker->showFocusVisuals(false));

        QTest::mouseMove(m_window.get(), QPoint(50, 60));
        QCOMPARE(tracker->mode(), InputModeTracker::Pointer);
        QVERIFY(tracker->pointerIsLive());

        QTest::keyPress(m_window.get(), Qt::Key_Shift); // modifiers count
        QTest::keyRelease(m_window.get(), Qt::Key_Shift);
        QCOMPARE(tracker->mode(), InputModeTracker::Keyboard);
        QVERIFY(!tracker->pointerIsLive());

        // The wheel event is built by hand and sent straight to the window. It turns the mode back
        // to pointer without any mouse movement.
        QWheelEvent wheel(QPointF(10, 10), m_window->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window.get(), &wheel);
        QCOMPARE(tracker->mode(), InputModeTracker::Pointer);

        // Back to keyboard mode first, so that the click has something to change.
        QTest::keyClick(m_window.get(), Qt::Key_Up);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
        QCOMPARE(tracker->mode(), InputModeTracker::Pointer);
        QVERIFY(tracker->hasLastPointerDown());
        // The position is kept in global coordinates, so the window's (30, 40) has to be mapped
        // before comparing.
        QCOMPARE(tracker->lastPointerDownPosition(), m_window->mapToGlobal(QPointF(30, 40)));
    }

    void tvStaysInKeyboardMode()
    {
        m_focus->environment().setTvOverride(true);
        auto *tracker = &m_focus->inputMode();
        tracker->attach();
        QCOMPARE(tracker->mode(), InputModeTracker::Keyboard);
        // Created after attach(), so it would catch only a mode change caused by the mouse move.
        QSignalSpy modeChanges(tracker, &InputModeTracker::modeChanged);
        QTest::mouseMove(m_window.get(), QPoint(80, 90));
        QCOMPARE(tracker->mode(), InputModeTracker::Keyboard);
        // On TV the two facts part: a moving pointer is noticed, yet the mode stays keyboard and
        // no change is signalled.
        QVERIFY(tracker->pointerIsLive());
        QCOMPARE(modeChanges.count(), 0);
    }

    void handlerOrderAndStages()
    {
        auto *filter = &m_focus->keyFilter();
        QStringList seen;
        const int a = filter->addHandler(GlobalKeyFilter::Stage::BeforeDelivery, 10, [&](const DpadKeyInput &in) {
            seen << QStringLiteral("late");
            return in.key == Qt::Key_F5;
        });
        // Lower numbers run first: this handler has -10 and comes before the one with 10, although
        // it was added later.
        const int b = filter->addHandler(GlobalKeyFilter::Stage::BeforeDelivery, -10, [&](const DpadKeyInput &) {
            seen << QStringLiteral("early");
            return false;
        });
        const int c = filter->addHandler(GlobalKeyFilter::Stage::Unhandled, 0, [&](const DpadKeyInput &in) {
            if (in.phase != KeyPhase::Up)
                seen << QStringLiteral("unhandled");
            return false;
        });
        QTest::keyPress(m_window.get(), Qt::Key_F6);
        QCOMPARE(seen.join(QLatin1Char(',')), QStringLiteral("early,late,unhandled"));
        seen.clear();
        // Handled before delivery: every before-handler still runs, nothing after.
        QTest::keyPress(m_window.get(), Qt::Key_F5);
        QCOMPARE(seen, QStringList({"early", "late"}));
        // The pressed state is kept even for a key that a handler claimed before delivery.
        QVERIFY(filter->isPressed(Qt::Key_F5));
        QTest::keyRelease(m_window.get(), Qt::Key_F5);
        QVERIFY(!filter->isPressed(Qt::Key_F5));
        // The handlers refer to local variables of this test, while the filter lives on until
        // cleanup(), so they must be removed before returning.
        filter->removeHandler(a);
        filter->removeHandler(b);
        filter->removeHandler(c);
    }

    void synthesisedKeysTakeTheKeyboardPath()
    {
        auto *other = new QQuickItem(m_window->contentItem());
        // Starts at x 200, to the right of the focused item that ends at 100, so that Right has
        // somewhere to go.
        other->setPosition(QPointF(200, 0));
        other->setSize(QSizeF(100, 50));
        other->setActiveFocusOnTab(true);
        m_focus->inputMode().attach();
        // Puts the tracker in pointer mode first; otherwise the keyboard mode checked after the
        // tap would prove nothing.
        QTest::mouseMove(m_window.get(), QPoint(5, 5));
        QCOMPARE(m_focus->inputMode().mode(), InputModeTracker::Pointer);

        quint32 seenScanCode = 0;
        const int probe = m_focus->keyFilter().addHandler(GlobalKeyFilter::Stage::BeforeDelivery, 0,
                                                                  [&](const DpadKeyInput &in) {
                                                                      // Overwritten by each key event, so it holds the
                                                                      // latest one. Returning false lets the key travel on
                                                                      // to traversal.
                                                                      seenScanCode = in.scanCode;
                                                                      return false;
                                                                  });
        GamepadKeySynthesizer pad(GamepadKeySynthesizer::kDefaultBase,
                                  GamepadKeySynthesizer::applicationSink(m_focus->keyFilter()));
        QVERIFY(pad.tap(GamepadNavKey::Right)); // traversal handled it
        QVERIFY(other->hasActiveFocus());
        QVERIFY(GamepadKeySynthesizer::isSynthetic(seenScanCode));
        QCOMPARE(m_focus->inputMode().mode(), InputModeTracker::Keyboard);

        auto remote = GamepadKeySynthesizer::remote(GamepadKeySynthesizer::applicationSink(m_focus->keyFilter()));
        QVERIFY(!remote.tap(GamepadNavKey::Back)); // nothing handles Escape here
        // A key's scan code is the base id plus the key's number, so remote keys can be told apart
        // from gamepad keys.
        QCOMPARE(seenScanCode, GamepadKeySynthesizer::kRemoteBase + quint32(GamepadNavKey::Back));
        m_focus->keyFilter().removeHandler(probe);
    }

    // Lets work wait until the back key is up, so that the end of one press does not act on
    // whatever that work brings up. With no back key held there is nothing to wait for.
    void runAfterBackKeyUp()
    {
        auto *filter = &m_focus->keyFilter();
        int ran = 0;
        filter->runAfterBackKeyUp([&] { ++ran; });
        QCOMPARE(ran, 1); // no back key held: at once

        int upsSeenByItems = 0;
        // Runs only for keys that got past delivery, so it counts the Escape releases that were
        // not swallowed.
        const int probe = filter->addHandler(GlobalKeyFilter::Stage::Unhandled, 0, [&](const DpadKeyInput &in) {
            if (in.phase == KeyPhase::Up && in.key == Qt::Key_Escape)
                ++upsSeenByItems;
            return false;
        });
        QTest::keyPress(m_window.get(), Qt::Key_Escape);
        filter->runAfterBackKeyUp([&] { ++ran; });
        QCOMPARE(ran, 1);
        QTest::keyClick(m_window.get(), Qt::Key_A); // another key in between changes nothing
        QCOMPARE(ran, 1);
        QTest::keyRelease(m_window.get(), Qt::Key_Escape);
        // The waiting callback runs on the release of Escape itself, not on the release of A
        // before it.
        QCOMPARE(ran, 2);
        QCOMPARE(upsSeenByItems, 0); // that key-up reached no item

        QTest::keyPress(m_window.get(), Qt::Key_Escape);
        // The returned function withdraws the callback. The release is then an ordinary one:
        // nothing runs, and the count of Escape releases goes from 0 to 1.
        auto cancel = filter->runAfterBackKeyUp([&] { ++ran; });
        cancel();
        QTest::keyRelease(m_window.get(), Qt::Key_Escape);
        QCOMPARE(ran, 2);
        QCOMPARE(upsSeenByItems, 1);
        filter->removeHandler(probe);
    }
};

TARVO_TEST_MAIN(TestKeyFilterInputMode)
#include "test_key_filter_input_mode.moc"
