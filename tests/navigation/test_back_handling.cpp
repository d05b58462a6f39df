/*
 * Feeds key presses, platform pop requests, mouse buttons and application states into a
 * GlobalShortcutScope and checks what reaches the router, the back chain and the scope's signals.
 * A back press is offered to the chain's stages first, and if they all pass, the router pops or
 * the root page decides what happens. A pop asked for by a key is carried out at the end of the
 * frame, so those tests wait before they read the depth, while mouse steps are checked at once.
 * Time comes from a fake clock that the tests move forward by hand.
 */
#include "ui/navigation/app_router.h"
#include "ui/navigation/global_shortcut_scope.h"

#include "fakes/fake_clock.h"

#include <QSignalSpy>
#include "frame_end.h"
#include "test_registry.h"

using namespace tarvo;
using tarvo::test::endFrame;
using tarvo::test::FakeClock;

namespace {

// Without further arguments this is a plain key-down with no modifiers and scan code 0, which the
// scope treats as coming from a keyboard.
KeyInput key(int k, Qt::KeyboardModifiers mods = {}, KeyInput::Kind kind = KeyInput::Kind::Down, quint32 scan = 0)
{
    KeyInput in;
    in.key = k;
    in.modifiers = mods;
    in.kind = kind;
    in.nativeScanCode = scan;
    return in;
}

// Scan code that marks a press as a remote's. It changes the outcome: Escape at the root asks
// whether to exit, while the same key with this code is taken and does nothing.
const quint32 kRemote = 0xff00103;

// Members are built in the order they are declared, so the scope must stay below the router, chain
// and clock it is given, and the spy below the scope. The plain fields stand for the application's
// state; the hooks read them at each call, so a test can change one between two presses.
struct BackFixture {
    AppRouter router;
    BackChain chain;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    GlobalShortcutScope scope{router, chain, clock};
    bool tv = false;
    bool phone = false;
    bool editing = false;
    double inset = 0;
    bool confirmExit = true;
    int focusCleared = 0;
    QSignalSpy exitPrompts{&scope, &GlobalShortcutScope::exitPromptRequested};

    BackFixture()
    {
        // The hooks capture this, so the fixture has to stay where it was built.
        GlobalShortcutHooks hooks;
        hooks.isTv = [this] { return tv; };
        hooks.isPhone = [this] { return phone; };
        hooks.isEditingText = [this] { return editing; };
        hooks.bottomInset = [this] { return inset; };
        hooks.clearPrimaryFocus = [this] { ++focusCleared; };
        hooks.confirmExit = [this] { return confirmExit; };
        scope.setHooks(hooks);
        // Each test starts with home as the single page, at depth 1.
        router.go("/home");
    }
};

} // namespace

class TestBackHandling : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and each data row. The suppressor's count is static, so a suppression
    // left over from one test would otherwise swallow a platform pop in the next.
    void cleanup() { DialogBackSuppressor::reset(); }

    // Each handler passes, so the request travels the whole chain and the recorded names give the
    // full order: keyboard, sheet, inline, popup. They are added in a different order to show that
    // the stage decides, and that within one stage the newest handler is asked first.
    void stagesRunInOrderThenTheRouterPops()
    {
        BackFixture f;
        QStringList asked;
        // Builds a handler that notes its name and gives a fixed answer. The name is kept as a
        // bare pointer, which works because the callers pass string literals.
        auto recorder = [&](const char *name, BackAnswer answer) {
            return [&asked, name, answer](const BackRequest &) {
                asked << QLatin1String(name);
                return answer;
            };
        };
        f.chain.add(BackChain::Stage::Popup, recorder("popup", BackAnswer::Pass));
        f.chain.add(BackChain::Stage::Inline, recorder("inline-old", BackAnswer::Pass));
        f.chain.add(BackChain::Stage::Inline, recorder("inline-new", BackAnswer::Pass));
        f.chain.add(BackChain::Stage::OverlaySheet, recorder("sheet", BackAnswer::Pass));
        f.chain.add(BackChain::Stage::OnScreenKeyboard, recorder("keyboard", BackAnswer::Pass));
        f.router.push("/item/1");

        QVERIFY(f.scope.handleKey(key(Qt::Key_Escape)));
        QCOMPARE(asked, QStringList({"keyboard", "sheet", "inline-new", "inline-old", "popup"}));
        QCOMPARE(f.router.depth(), 2); // the pop waits for the end of the frame
        QTRY_COMPARE(f.router.depth(), 1);
        QCOMPARE(f.exitPrompts.count(), 0);
    }

    void firstStageThatActsEndsTheRequest_data()
    {
        QTest::addColumn<int>("stage");
        // Stage and answer travel as int and are cast back to their enums in the test.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("handled");
        QTest::newRow("keyboard closed") << int(BackChain::Stage::OnScreenKeyboard) << int(BackAnswer::Handled) << true;
        QTest::newRow("sheet closed") << int(BackChain::Stage::OverlaySheet) << int(BackAnswer::Handled) << true;
        QTest::newRow("inline consumed") << int(BackChain::Stage::Inline) << int(BackAnswer::Handled) << true;
        QTest::newRow("popup closed") << int(BackChain::Stage::Popup) << int(BackAnswer::Handled) << true;
        // LeaveUnhandled ends the request like Handled does, but the key is reported as not taken,
        // so it can still reach the focused popup.
        QTest::newRow("focus inside popup") << int(BackChain::Stage::Popup) << int(BackAnswer::LeaveUnhandled) << false;
    }

    void firstStageThatActsEndsTheRequest()
    {
        QFETCH(int, stage);
        QFETCH(int, answer);
        QFETCH(bool, handled);
        BackFixture f;
        int later = 0;
        f.chain.add(BackChain::Stage(stage), [&](const BackRequest &) { return BackAnswer(answer); });
        // Counts on the stage values being consecutive, in the order they are asked, with Popup
        // last. For the popup rows the loop adds nothing.
        for (int s = stage + 1; s <= int(BackChain::Stage::Popup); ++s)
            f.chain.add(BackChain::Stage(s), [&](const BackRequest &) { ++later; return BackAnswer::Pass; });
        f.router.push("/item/1");
        QCOMPARE(f.scope.handleKey(key(Qt::Key_Escape)), handled);
        // Without this wait a depth of 2 would prove nothing, since a wrongly scheduled pop would
        // still be waiting.
        endFrame(f.router);
        QCOMPARE(later, 0);
        QCOMPARE(f.router.depth(), 2);
    }

    // On these pages the scope doesn't take Escape, so the key goes on to the page. The replace
    // swaps the top page and keeps the depth at 2, and the query on the second route doesn't hide
    // that it is a player page.
    void pagesThatReadTheBackKey()
    {
        BackFixture f;
        f.router.push("/player/video");
        QVERIFY(!f.scope.handleKey(key(Qt::Key_Escape)));
        f.router.replace("/game-player/L/G?core=nes");
        QVERIFY(!f.scope.handleKey(key(Qt::Key_Escape)));
        endFrame(f.router);
        QCOMPARE(f.router.depth(), 2);
    }

    void exitPromptAtTheRoot()
    {
        BackFixture f;
        QSignalSpy quit(&f.scope, &GlobalShortcutScope::closeAppRequested);
        QVERIFY(f.scope.handleKey(key(Qt::Key_Escape)));
        QCOMPARE(f.exitPrompts.count(), 1);
        QVERIFY(f.scope.exitPromptShowing());
        // While the prompt shows, another press is taken but doesn't ask a second time.
        QVERIFY(f.scope.handleKey(key(Qt::Key_Escape)));
        QCOMPARE(f.exitPrompts.count(), 1);
        // The scope learns from this call that the prompt is gone; until then it would hold back a
        // new one.
        f.scope.exitPromptClosed();
        QVERIFY(f.scope.handleKey(key(Qt::Key_Escape, {}, KeyInput::Kind::Down, kRemote)));
        QCOMPARE(f.exitPrompts.count(), 1); // a remote's back at the root does nothing
        // With confirmation off, the same press asks to close the application and shows no prompt.
        f.confirmExit = false;
        QVERIFY(f.scope.handleKey(key(Qt::Key_Escape)));
        QCOMPARE(quit.count(), 1);
        QCOMPARE(f.exitPrompts.count(), 1);
        QVERIFY(!f.scope.exitPromptShowing());
        // The release is left alone even though the press was taken.
        QVERIFY(!f.scope.handleKey(key(Qt::Key_Escape, {}, KeyInput::Kind::Up)));
    }

    // Back with nothing below the page: a page of the signed-in application
    // reached without one below it (a link opened it) goes home, by key,
    // the platform's pop and the mouse alike; the sign-in page reads the key
    // itself (back to its user picker); only home and the other sign-in
    // screens ask whether to exit.
    void backAtTheRootGoesWhereThePageBelongs_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("keyHandled");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("film opened by a link") << QStringLiteral("/item/1?serverId=s") << QStringLiteral("/home") << true << false;
        QTest::newRow("library opened by a link") << QStringLiteral("/library/7") << QStringLiteral("/home") << true << false;
        // Escape isn't taken here, so the page stays and no prompt appears. The expected values
        // are compared with the router's path, which leaves out the query.
        QTest::newRow("sign-in page") << QStringLiteral("/login?serverId=s") << QStringLiteral("/login") << false << false;
        QTest::newRow("user picker") << QStringLiteral("/server?serverId=s") << QStringLiteral("/server") << true << true;
        QTest::newRow("home") << QStringLiteral("/home") << QStringLiteral("/home") << true << true;
    }
    void backAtTheRootGoesWhereThePageBelongs()
    {
        QFETCH(QString, root);
        QFETCH(QString, after);
        QFETCH(bool, keyHandled);
        QFETCH(bool, prompt);
        // Each way gets a fresh fixture, as a prompt or a move home left by one would change the
        // result of the next.
        for (const QString &way : {QStringLiteral("key"), QStringLiteral("platform"), QStringLiteral("mouse")}) {
            BackFixture f;
            // Replaces home, so the page under test is alone at depth 1, as when a link opened it.
            f.router.go(root);
            if (way == u"key") {
                QCOMPARE(f.scope.handleKey(key(Qt::Key_Escape)), keyHandled);
            } else if (way == u"platform") {
                // The sign-in row is thus checked by key alone.
                if (!keyHandled)
                    continue; // the page's own guard answers the platform's pop
                QVERIFY(f.scope.handlePlatformPop());
            } else {
                if (!keyHandled)
                    continue;
                // Gives no result back, so the router and the prompt count below are the evidence.
                f.scope.handleMouseButtons(Qt::BackButton);
            }
            endFrame(f.router);
            QCOMPARE(f.router.path(), after);
            QCOMPARE(f.router.depth(), 1);
            QCOMPARE(f.exitPrompts.count(), prompt ? 1 : 0);
        }
    }

    // While a field is edited Backspace belongs to the text and isn't taken; once editing ends the
    // same key goes back a page.
    void backspaceAndTextEditing()
    {
        BackFixture f;
        f.router.push("/search");
        f.editing = true;
        QVERIFY(!f.scope.handleKey(key(Qt::Key_Backspace)));
        endFrame(f.router);
        QCOMPARE(f.router.depth(), 2);
        f.editing = false;
        QVERIFY(f.scope.handleKey(key(Qt::Key_Backspace)));
        QTRY_COMPARE(f.router.depth(), 1);

        // A remote's back while the system keyboard covers the field only unfocuses it.
        f.router.push("/search");
        f.editing = true;
        // A bottom inset above zero is how the scope learns that the system keyboard is up.
        f.inset = 300;
        QVERIFY(f.scope.handleKey(key(Qt::Key_Back, {}, KeyInput::Kind::Down, kRemote)));
        QCOMPARE(f.focusCleared, 1);
        endFrame(f.router);
        QCOMPARE(f.router.depth(), 2);
    }

    void tvScreensaverTakesKeys()
    {
        BackFixture f;
        f.tv = true;
        int offered = 0;
        bool visible = true;
        GlobalShortcutHooks hooks;
        // Set again because this new hook set doesn't carry the fixture's lambdas.
        hooks.isTv = [] { return true; };
        // Its answer decides whether the key stops here. While it returns true, both press and
        // release are taken and the page stays.
        hooks.screensaverHandleKey = [&](const KeyInput &) { ++offered; return visible; };
        f.scope.setHooks(hooks);
        f.router.push("/item/1");
        QVERIFY(f.scope.handleKey(key(Qt::Key_Escape)));
        QVERIFY(f.scope.handleKey(key(Qt::Key_Escape, {}, KeyInput::Kind::Up)));
        endFrame(f.router);
        QCOMPARE(f.router.depth(), 2);
        visible = false;
        QVERIFY(f.scope.handleKey(key(Qt::Key_Escape)));
        QTRY_COMPARE(f.router.depth(), 1);
        // Two keys while the screensaver was visible and one after: the hook is offered the key
        // even when it turns it down.
        QCOMPARE(offered, 3);
    }

    // For a platform pop, true means the scope dealt with it and false leaves the pop to the
    // router or the page.
    void platformPop()
    {
        BackFixture f;
        f.router.push("/item/1");
        // A dialog closed itself on the key-down: the pop request of the same press is swallowed.
        DialogBackSuppressor::suppressNextPopRoute();
        QVERIFY(f.scope.handlePlatformPop());
        QVERIFY(!f.scope.handlePlatformPop()); // the router pops
        // The next back key-down clears a stale count.
        DialogBackSuppressor::suppressNextPopRoute();
        // Two suppressions are pending, more than a single pop would use up, so a count of 0 shows
        // that the key-down clears them all.
        DialogBackSuppressor::suppressNextPopRoute();
        f.scope.handleKey(key(Qt::Key_Escape, {}, KeyInput::Kind::Down));
        QCOMPARE(DialogBackSuppressor::count(), 0);
        // Back at depth 1, so that the later platform pop meets the root and brings the prompt.
        QTRY_COMPARE(f.router.depth(), 1);

        bool popupOpen = true;
        // Closes the popup on the first request it sees and then passes. A platform pop must be
        // answered with Handled, or the page below would go along with the popup; another source
        // gets LeaveUnhandled.
        f.chain.add(BackChain::Stage::Popup, [&](const BackRequest &r) {
            if (!popupOpen)
                return BackAnswer::Pass;
            popupOpen = false;
            return r.source == BackSource::PlatformPop ? BackAnswer::Handled : BackAnswer::LeaveUnhandled;
        });
        QVERIFY(f.scope.handlePlatformPop()); // closes the popup
        QVERIFY(!popupOpen);
        QVERIFY(f.scope.handlePlatformPop()); // at the root: exit prompt
        QCOMPARE(f.exitPrompts.count(), 1);
        f.scope.exitPromptClosed();

        f.router.push("/player/video");
        // Opened again to show that on a player page the chain isn't asked: the flag is still true
        // after the pop.
        popupOpen = true;
        QVERIFY(!f.scope.handlePlatformPop()); // the player decides
        QVERIFY(popupOpen);

        GlobalShortcutHooks tv;
        tv.isTv = [] { return true; };
        bool saverVisible = true;
        // Returns the old value and clears it, so it reports a dismissal once.
        tv.screensaverDismissIfVisible = [&] { return std::exchange(saverVisible, false); };
        f.scope.setHooks(tv);
        // The player page is still on top and left the previous pop unhandled, so true here shows
        // that the screensaver is dealt with before the page gets its say.
        QVERIFY(f.scope.handlePlatformPop());
        QVERIFY(!saverVisible);
    }

    void shortcuts()
    {
        BackFixture f;
        QSignalSpy fullScreen(&f.scope, &GlobalShortcutScope::fullScreenToggleRequested);
        QSignalSpy close(&f.scope, &GlobalShortcutScope::closeWindowRequested);
        QSignalSpy reference(&f.scope, &GlobalShortcutScope::shortcutReferenceRequested);
        QSignalSpy closeReference(&f.scope, &GlobalShortcutScope::shortcutReferenceCloseRequested);

        f.editing = true;
        QVERIFY(!f.scope.handleKey(key(Qt::Key_Question))); // typed into the field
        // F1 types no text, so it works while a field is edited, unlike the question mark above.
        QVERIFY(f.scope.handleKey(key(Qt::Key_F1)));
        QCOMPARE(reference.count(), 1);
        QCOMPARE(reference.first().first().value<GlobalShortcutScope::ShortcutContext>(), GlobalShortcutScope::Browse);
        // While the reference is open, the same key asks to close it.
        QVERIFY(f.scope.handleKey(key(Qt::Key_F1)));
        QCOMPARE(closeReference.count(), 1);
        // Tells the scope that the reference is closed. Without it the next shortcut would again
        // ask to close instead of opening with the new page's context.
        f.scope.shortcutReferenceClosed();
        f.editing = false;
        f.router.push("/player/book/B?serverId=S");
        // Shift and slash count as a question mark, for keyboards that report the two keys
        // separately. The context comes from the route: a book gives Reader, audio gives Player
        // and home gave Browse.
        QVERIFY(f.scope.handleKey(key(Qt::Key_Slash, Qt::ShiftModifier)));
        QCOMPARE(reference.last().first().value<GlobalShortcutScope::ShortcutContext>(), GlobalShortcutScope::Reader);
        f.scope.shortcutReferenceClosed();
        f.router.replace("/player/audio");
        QVERIFY(f.scope.handleKey(key(Qt::Key_Question)));
        QCOMPARE(reference.last().first().value<GlobalShortcutScope::ShortcutContext>(), GlobalShortcutScope::Player);

        QVERIFY(f.scope.handleKey(key(Qt::Key_F11)));
        QVERIFY(f.scope.handleKey(key(Qt::Key_Return, Qt::AltModifier)));
        QCOMPARE(fullScreen.count(), 2);
        f.tv = true;
        // The TV flag turns off both full screen and the reference; the phone flag is checked with
        // the keypad's Enter for full screen.
        QVERIFY(!f.scope.handleKey(key(Qt::Key_F11)));
        QVERIFY(!f.scope.handleKey(key(Qt::Key_F1))); // no reference on TV
        f.tv = false;
        f.phone = true;
        QVERIFY(!f.scope.handleKey(key(Qt::Key_Enter, Qt::AltModifier)));
        QCOMPARE(fullScreen.count(), 2);

        QVERIFY(f.scope.handleKey(key(Qt::Key_Q, Qt::ControlModifier)));
        QCOMPARE(close.count(), 1);
        // Without Ctrl the letter is left for whatever has focus.
        QVERIFY(!f.scope.handleKey(key(Qt::Key_Q)));
    }

    // Down and Repeat of Return or Select activate the target. Alt, a release and Space don't, so
    // the count ends at 2 for five keys.
    void enterActivatesTheFocusedControl()
    {
        BackFixture f;
        int activated = 0;
        GlobalShortcutHooks hooks;
        hooks.activateFocusedTarget = [&] { ++activated; return true; };
        f.scope.setHooks(hooks);
        QVERIFY(f.scope.handleUnhandledKey(key(Qt::Key_Return)));
        QVERIFY(f.scope.handleUnhandledKey(key(Qt::Key_Select, {}, KeyInput::Kind::Repeat)));
        QVERIFY(!f.scope.handleUnhandledKey(key(Qt::Key_Return, Qt::AltModifier)));
        QVERIFY(!f.scope.handleUnhandledKey(key(Qt::Key_Return, {}, KeyInput::Kind::Up)));
        QVERIFY(!f.scope.handleUnhandledKey(key(Qt::Key_Space)));
        QCOMPARE(activated, 2);
    }

    // Starts at depth 4. The first press goes to 3, the one 100 ms later is ignored as too close,
    // and the next after another 200 ms goes to 2.
    void mouseButtonGuard()
    {
        BackFixture f;
        f.router.push("/item/1");
        f.router.push("/item/2");
        f.router.push("/item/3");
        f.scope.handleMouseButtons(Qt::BackButton);
        f.clock->advance(100);
        f.scope.handleMouseButtons(Qt::BackButton);
        QCOMPARE(f.router.depth(), 3);
        f.clock->advance(200);
        f.scope.handleMouseButtons(Qt::BackButton);
        QCOMPARE(f.router.depth(), 2);
        f.clock->advance(200);
        // Back and forward held together count as neither, and the left button isn't for
        // navigation.
        f.scope.handleMouseButtons(Qt::BackButton | Qt::ForwardButton);
        f.scope.handleMouseButtons(Qt::LeftButton);
        QCOMPARE(f.router.depth(), 2);

        // Back then forward returns to the page left.
        f.clock->advance(200);
        f.scope.handleMouseButtons(Qt::ForwardButton);
        QCOMPARE(f.router.location(), QStringLiteral("/item/2"));
        QVERIFY(!f.scope.history().hasPending());

        // Player pages are left alone.
        f.router.push("/player/video");
        // Moves past the guard time, so that the player page and not the guard is what stops the
        // press.
        f.clock->advance(200);
        f.scope.handleMouseButtons(Qt::BackButton);
        QCOMPARE(f.router.path(), QStringLiteral("/player/video"));
    }

    void mouseBackClosesSheetFirstAndPromptsAtRoot()
    {
        BackFixture f;
        int sheets = 1;
        // The count drops from 1 to 0 on the first request, which is answered Handled because the
        // old value is tested; later requests pass.
        f.chain.add(BackChain::Stage::OverlaySheet, [&](const BackRequest &) {
            return sheets > 0 && sheets-- ? BackAnswer::Handled : BackAnswer::Pass;
        });
        f.scope.handleMouseButtons(Qt::BackButton);
        QCOMPARE(sheets, 0);
        QCOMPARE(f.exitPrompts.count(), 0);
        f.clock->advance(200);
        f.scope.handleMouseButtons(Qt::BackButton);
        QCOMPARE(f.exitPrompts.count(), 1);
        // The prompt is still open, so the third press adds no second one, though enough time has
        // passed for it to count.
        f.clock->advance(200);
        f.scope.handleMouseButtons(Qt::BackButton);
        QCOMPARE(f.exitPrompts.count(), 1);
    }

    void history()
    {
        BackFixture f;
        f.router.push("/item/1");
        f.router.push("/item/2");
        f.clock->advance(200);
        f.scope.handleMouseButtons(Qt::BackButton);
        QCOMPARE(f.router.location(), QStringLiteral("/item/1"));
        f.router.push("/search"); // going elsewhere drops the forward entries
        QCOMPARE(f.scope.history().entries(), QStringList({"/home", "/item/1", "/search"}));
        f.clock->advance(200);
        // The push dropped /item/2, so there is nothing ahead and the router stays on /search.
        f.scope.handleMouseButtons(Qt::ForwardButton);
        QCOMPARE(f.router.location(), QStringLiteral("/search"));

        RouteHistory h;
        // The history keeps the newest 200 entries: of 0 to 249 the first 50 are dropped, so it
        // starts at /item/50 and stands on the last, at index 199.
        for (int i = 0; i < 250; ++i)
            h.record(QStringLiteral("/item/%1").arg(i));
        QCOMPARE(h.entries().size(), 200);
        QCOMPARE(h.entries().first(), QStringLiteral("/item/50"));
        QCOMPARE(h.index(), 199);
    }

    void applicationState()
    {
        BackFixture f;
        QList<bool> paused;
        int pausedPlayback = 0;
        GlobalShortcutHooks hooks;
        bool tv = false;
        hooks.isTv = [&] { return tv; };
        hooks.screensaverActivityPaused = [&](bool p) { paused << p; };
        hooks.pauseForBackground = [&] { ++pausedPlayback; };
        f.scope.setHooks(hooks);
        // Off TV, leaving the foreground pauses the screensaver's activity but not playback.
        f.scope.handleApplicationState(Qt::ApplicationSuspended);
        QCOMPARE(pausedPlayback, 0);
        tv = true;
        // On TV being hidden pauses both. The two states after it report false and leave the
        // playback count at 1.
        f.scope.handleApplicationState(Qt::ApplicationHidden);
        f.scope.handleApplicationState(Qt::ApplicationInactive);
        f.scope.handleApplicationState(Qt::ApplicationActive);
        QCOMPARE(pausedPlayback, 1);
        // Only a hidden or minimised window pauses: an unfocused one still idles.
        QCOMPARE(paused, QList<bool>({true, true, false, false}));

        // Home and player pages are left out when the window is activated; an ordinary page such
        // as search gets the focus scope.
        QVERIFY(!f.scope.shouldFocusScopeOnWindowActivation()); // on /home
        f.router.push("/search");
        QVERIFY(f.scope.shouldFocusScopeOnWindowActivation());
        f.router.push("/player/video");
        QVERIFY(!f.scope.shouldFocusScopeOnWindowActivation());
    }
};

TARVO_TEST_GUILESS_MAIN(TestBackHandling)
#include "test_back_handling.moc"
