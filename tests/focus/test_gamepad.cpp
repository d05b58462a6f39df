/*
 * Feeds invented controller events through a fake source and compares the keys that come out,
 * written as short strings, with what is expected. The navigation scope turns buttons and sticks
 * into keys, and the recorder's sink stands where the application would receive them. Scope,
 * repeater and recorder run on one fake clock, so a time such as @700 is exact and no test waits.
 * Sticks are ignored until they have been seen at rest, so stick tests settle them first. The
 * later tests apply the same approach to SDL value conversion, controller diagnostics and button
 * capture.
 */
#include "fakes/fake_clock.h"
#include "util/focus/focus_environment.h"
#include "util/focus/gamepad/controller_diagnostics.h"
#include "util/focus/gamepad/gamepad_key_synthesizer.h"
#include "util/focus/gamepad/gamepad_navigation_scope.h"
#include "util/focus/gamepad/sdl_gamepad_source.h"
#include "util/focus/global_key_filter.h"

#include <SDL.h>

#include "test_registry.h"
#include <QSignalSpy>

using namespace tarvo;
using namespace tarvo::test;
using Nav = GamepadNavKey;

namespace {

// Records synthesised keys as "Down:Up@0" (phase:key@time) without any window.
struct Recorder {
    // When null, entries carry no "@time", so tests without timing compare plain "down:Up".
    FakeClock *clock = nullptr;
    qint64 origin = 0; // the clock's time that records as 0
    QStringList events;
    // The sink's answer for each key it gets; tap() passes this on as its own result.
    bool handle = false;
    // The returned lambda keeps a pointer to this recorder, so the recorder must not move and has
    // to outlive whatever holds the sink.
    GamepadKeySynthesizer::Sink sink()
    {
        return [this](const SyntheticKey &key) {
            // Indexed by the number of the KeyPhase value, so the order must follow that enum: 0
            // gives down, 1 repeat and 2 up.
            static const char *const phases[] = {"down", "repeat", "up"};
            QString name = QKeySequence(key.logicalKey).toString();
            if (key.logicalKey == Qt::Key_Select)
                name = QStringLiteral("Select");
            else if (key.logicalKey == Qt::Key_Menu)
                name = QStringLiteral("Menu");
            QString entry = QString::fromLatin1(phases[int(key.phase)]) + QLatin1Char(':') + name;
            // With origin 5000 and the clock at 5700 the entry ends in "@700", so expected strings
            // do not depend on where the fake clock starts.
            if (clock)
                entry += QLatin1Char('@') + QString::number(clock->elapsedMs() - origin);
            events << entry;
            return handle;
        };
    }
};

// A source without hardware. The running flag mirrors start() and stop(), but send() emits
// whatever its value, so a test can prove that a disabled scope ignores events that do arrive.
class FakeSource : public GamepadEventSource {
public:
    bool running = false;
    void send(const GamepadEvent &event) { emit gamepadEvent(event); }

protected:
    void start() override { running = true; }
    void stop() override { running = false; }
};

// The default id "1" is the pad that the diagnostics tests address as "pad:1"; pass another id to
// play a second controller.
GamepadEvent button(GamepadButton b, bool pressed, const QString &id = QStringLiteral("1"))
{
    return GamepadEvent::buttonEvent(id, b, pressed);
}
// The value is already normalised: -1.0 to 1.0 for sticks, with positive Y meaning up.
GamepadEvent axis(GamepadAxis a, double value, const QString &id = QStringLiteral("1"))
{
    return GamepadEvent::axisEvent(id, a, value);
}

// What a scope works with: a key filter, a focus environment outside TV and
// a suppressor.
struct FocusParts {
    GlobalKeyFilter keys;
    FocusEnvironment environment{nullptr};
    GamepadSuppressor suppressor{nullptr};
    // Forces TV mode off, so results do not depend on the machine that runs the tests.
    FocusParts() { environment.setTvOverride(false); }
    GamepadNavigationScope::Collaborators collaborators() { return {keys, environment, suppressor}; }
};

// An enabled scope wired to fakes that share one clock. The sticks are not settled here, because
// the gate test needs them untouched.
struct ScopeFixture {
    FocusParts parts;
    FakeClock clock;
    Recorder recorder;
    FakeSource source;
    // Declared after the parts, clock, recorder and source, so it is destroyed before them and
    // never outlives what it was built with.
    std::unique_ptr<GamepadNavigationScope> scope;
    QList<QPair<int, int>> scrolls;

    ScopeFixture()
    {
        recorder.clock = &clock;
        // Taken before any event is sent, so the first key of a test records as @0 until the clock
        // is advanced.
        recorder.origin = clock.elapsedMs();
        scope = std::make_unique<GamepadNavigationScope>(parts.collaborators(), &source, recorder.sink(), &clock);
        // Scroll steps are kept apart from keys. Positive dx is right and positive dy is down, the
        // opposite of the stick's own Y direction.
        scope->setScrollHandler([this](int dx, int dy) { scrolls.append({dx, dy}); });
        scope->setEnabled(true);
    }
    void send(const GamepadEvent &event) { source.send(event); }
    // Sticks must be seen at rest once before they drive navigation.
    void settle()
    {
        // This settles pad "1" only; the sticks of another id stay gated.
        for (auto a : {GamepadAxis::LeftStickX, GamepadAxis::LeftStickY, GamepadAxis::RightStickX, GamepadAxis::RightStickY})
            send(axis(a, 0.0));
    }
};

} // namespace

// The slots share no members and each builds what it needs, so any of them can run alone.
class TestGamepad : public QObject {
    Q_OBJECT

private slots:
    // The synthesizer remembers which keys are down. That is how it turns a second press into a
    // repeat, and refuses to release a key that was never pressed: Down returns false and leaves
    // no entry.
    void synthesizerPairsKeys()
    {
        Recorder recorder;
        GamepadKeySynthesizer synthesizer(GamepadKeySynthesizer::kDefaultBase, recorder.sink());
        synthesizer.press(Nav::Up);
        synthesizer.press(Nav::Up); // held: becomes a repeat
        QVERIFY(!synthesizer.release(Nav::Down));
        synthesizer.release(Nav::Up);
        QCOMPARE(recorder.events, QStringList({"down:Up", "repeat:Up", "up:Up"}));
        recorder.events.clear();
        synthesizer.press(Nav::Back);
        // A tap would end with an up and so cut short the press that is still held. It is refused
        // and sends nothing.
        QVERIFY(!synthesizer.tap(Nav::Back)); // held by the same synthesizer
        synthesizer.press(Nav::ContextMenu);
        // Sends one up for each key still held. Up is not among them, as it was released before
        // the list was cleared.
        synthesizer.releaseAll();
        QCOMPARE(recorder.events, QStringList({"down:Esc", "down:Menu", "up:Esc", "up:Menu"}));
    }

    // A tap is a down followed by an up. If the handler throws on the down, the up must still go
    // out, or the key would stay held and later taps of it would be refused.
    void tapReleasesWhenTheHandlerThrows()
    {
        int calls = 0;
        GamepadKeySynthesizer synthesizer(GamepadKeySynthesizer::kDefaultBase, [&](const SyntheticKey &key) {
            ++calls;
            if (key.phase == KeyPhase::Down)
                throw std::runtime_error("handler failed");
            return false;
        });
        // The exception still reaches the caller, but only after the up was sent: two calls, one
        // per phase.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, synthesizer.tap(Nav::Select));
        QCOMPARE(calls, 2);
        QVERIFY(!synthesizer.isHeld(Nav::Select));
    }

    void tapReportsHandled()
    {
        Recorder recorder;
        // Makes the sink claim each key, so a true result from tap() can only have come from the
        // sink.
        recorder.handle = true;
        auto remote = GamepadKeySynthesizer::remote(recorder.sink());
        QVERIFY(remote.tap(Nav::Select));
        QCOMPARE(remote.baseId(), 0xFF00101u);
    }

    // Probes both id ranges at their edges: the first and last id inside (1 and 7, 0x101 and
    // 0x107) and the neighbours just outside. An off-by-one in either bound fails a row.
    void syntheticRanges_data()
    {
        QTest::addColumn<quint32>("usage");
        QTest::addColumn<bool>("synthetic");
        QTest::newRow("0xFF00000") << 0xFF00000u << false;
        QTest::newRow("0xFF00001") << 0xFF00001u << true;
        QTest::newRow("0xFF00007") << 0xFF00007u << true;
        QTest::newRow("0xFF00008") << 0xFF00008u << false;
        QTest::newRow("0xFF00100") << 0xFF00100u << false;
        QTest::newRow("0xFF00101") << 0xFF00101u << true;
        QTest::newRow("0xFF00107") << 0xFF00107u << true;
        QTest::newRow("0xFF00108") << 0xFF00108u << false;
    }
    void syntheticRanges()
    {
        QFETCH(quint32, usage);
        QFETCH(bool, synthetic);
        QCOMPARE(GamepadKeySynthesizer::isSynthetic(usage), synthetic);
    }

    // Pressing sends the down at once; the repeater then schedules repeats on the clock until the
    // key is released.
    void repeatTiming()
    {
        FakeClock clock;
        Recorder recorder;
        recorder.clock = &clock;
        recorder.origin = clock.elapsedMs();
        GamepadKeySynthesizer synthesizer(GamepadKeySynthesizer::kDefaultBase, recorder.sink());
        GamepadKeyRepeater repeater(&synthesizer, &clock);
        repeater.press(Nav::Right);
        clock.advance(1000);
        // The first repeat comes after 700 ms and the following ones 200 ms apart, so 1000 ms
        // covers 700 and 900, and the next is due at 1100.
        QCOMPARE(recorder.events, QStringList({"down:Right@0", "repeat:Right@700", "repeat:Right@900"}));
        clock.advance(100);
        QCOMPARE(recorder.events.last(), QStringLiteral("repeat:Right@1100"));
        recorder.events.clear();
        // The false turns repeating off for this key. Right is still held and goes on repeating,
        // which is why the checks below filter the list instead of comparing all of it.
        repeater.press(Nav::Select, false);
        clock.advance(2000);
        repeater.releaseAll();
        // No timer may survive releaseAll(), or a repeat could follow the key's up.
        QCOMPARE(clock.pending(), 0);
        // Both keys go up at 1100 + 2000 = 3100.
        QCOMPARE(recorder.events.filter(QStringLiteral("up:")), QStringList({"up:Right@3100", "up:Select@3100"}));
        // A key pressed without repeat produces only its down and up.
        QCOMPARE(recorder.events.filter(QStringLiteral("Select")), QStringList({"down:Select@1100", "up:Select@3100"}));
    }

    // Each row names a button and the whole record of pressing and releasing it. An empty string
    // means that neither the press nor the release gives a key.
    void buttonMapping_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("events");
        QTest::newRow("dpad up") << int(GamepadButton::DpadUp) << "down:Up@0,up:Up@0";
        QTest::newRow("dpad right") << int(GamepadButton::DpadRight) << "down:Right@0,up:Right@0";
        QTest::newRow("A selects") << int(GamepadButton::A) << "down:Select@0,up:Select@0";
        QTest::newRow("B is Escape") << int(GamepadButton::B) << "down:Esc@0,up:Esc@0";
        QTest::newRow("X opens the context menu") << int(GamepadButton::X) << "down:Menu@0,up:Menu@0";
        QTest::newRow("Y does nothing") << int(GamepadButton::Y) << "";
        QTest::newRow("start does nothing") << int(GamepadButton::Start) << "";
        QTest::newRow("home does nothing") << int(GamepadButton::Home) << "";
        QTest::newRow("bumper does nothing") << int(GamepadButton::LeftBumper) << "";
        QTest::newRow("trigger button does nothing") << int(GamepadButton::RightTrigger) << "";
        QTest::newRow("touchpad does nothing") << int(GamepadButton::Touchpad) << "";
    }
    void buttonMapping()
    {
        QFETCH(int, button);
        QFETCH(QString, events);
        ScopeFixture f;
        // The local variable "button" hides the helper function of that name, so the call needs
        // the leading "::".
        f.send(::button(GamepadButton(button), true));
        f.send(::button(GamepadButton(button), false));
        // Joining an empty list gives an empty string, so rows for buttons that do nothing pass
        // through the same comparison.
        QCOMPARE(f.recorder.events.join(','), events);
    }

    void offByDefaultAndOnTv()
    {
        FocusParts parts;
        FakeClock clock;
        Recorder recorder;
        FakeSource source;
        GamepadNavigationScope scope(parts.collaborators(), &source, recorder.sink(), &clock);
        QVERIFY(!scope.isListening());
        QVERIFY(!source.running);
        // The fake source emits although it is not running, so the empty record shows that a scope
        // that is not enabled drops the event.
        source.send(button(GamepadButton::A, true));
        QVERIFY(recorder.events.isEmpty());

        // The override is set before enabling, so setEnabled(true) meets an unsupported
        // environment: it announces the state change but does not start listening.
        parts.environment.setTvOverride(true);
        QVERIFY(!scope.isSupported());
        QSignalSpy platform(&scope, &GamepadNavigationScope::platformStateChanged);
        scope.setEnabled(true);
        QCOMPARE(platform.count(), 1); // the platform hook is still told
        QVERIFY(!scope.isListening());
    }

    // 0.5 is enough to press and 0.49 already releases, in both directions. Positive Y gives Up.
    // The last event lets go of Down, so each down has its up.
    void leftStickThresholdsAndYPointsUp()
    {
        ScopeFixture f;
        f.settle();
        f.send(axis(GamepadAxis::LeftStickY, 0.5));
        f.send(axis(GamepadAxis::LeftStickY, 0.49));
        f.send(axis(GamepadAxis::LeftStickY, -0.5));
        f.send(axis(GamepadAxis::LeftStickY, 0.0));
        QCOMPARE(f.recorder.events.join(','), QStringLiteral("down:Up@0,up:Up@0,down:Down@0,up:Down@0"));
    }

    // The stick jumps from full left to full right with no rest between. Left must go up before
    // Right goes down, so that opposite keys are not held together. Right stays down at the end,
    // hence no third pair.
    void stickSweepReleasesThenPresses()
    {
        ScopeFixture f;
        f.settle();
        f.send(axis(GamepadAxis::LeftStickX, -1.0));
        f.send(axis(GamepadAxis::LeftStickX, 1.0));
        QCOMPARE(f.recorder.events.join(','), QStringLiteral("down:Left@0,up:Left@0,down:Right@0"));
    }

    void stickRepeatsWhileHeld()
    {
        ScopeFixture f;
        f.settle();
        f.send(axis(GamepadAxis::LeftStickX, 0.9));
        // Stops between two repeats: 700 and 900 have fired and 1100 has not, so the release at
        // 950 must be the last entry.
        f.clock.advance(950);
        f.send(axis(GamepadAxis::LeftStickX, 0.1));
        QCOMPARE(f.recorder.events.join(','),
                 QStringLiteral("down:Right@0,repeat:Right@700,repeat:Right@900,up:Right@950"));
    }

    // The d-pad and the left stick share one held state per direction. The stick reaching Up while
    // the d-pad holds it adds no second down, and letting go of both gives a single up.
    void dpadAndStickTogetherMakeOnePress()
    {
        ScopeFixture f;
        f.settle();
        f.send(button(GamepadButton::DpadUp, true));
        f.send(axis(GamepadAxis::LeftStickY, 1.0));
        f.send(button(GamepadButton::DpadUp, false));
        f.send(axis(GamepadAxis::LeftStickY, 0.0));
        QCOMPARE(f.recorder.events.join(','), QStringLiteral("down:Up@0,up:Up@0"));
    }

    void axisGateNeedsRestFirst()
    {
        ScopeFixture f;
        // The first value seen is already at full deflection, so it must not count as a press.
        f.send(axis(GamepadAxis::LeftStickX, -1.0));
        QVERIFY(f.recorder.events.isEmpty());
        // The stick need not return to exactly 0: -0.2 is near enough to the centre to open the
        // gate, and the next full push counts.
        f.send(axis(GamepadAxis::LeftStickX, -0.2));
        f.send(axis(GamepadAxis::LeftStickX, -1.0));
        QCOMPARE(f.recorder.events.join(','), QStringLiteral("down:Left@0"));
        // Another pad's axis has its own gate.
        f.send(axis(GamepadAxis::LeftStickY, 1.0, QStringLiteral("2")));
        // Pad "2" has not been at rest yet, so its full push adds nothing, although pad "1" is
        // already past its gate.
        QCOMPARE(f.recorder.events.size(), 1);
    }

    // One physical press can arrive both as a real key and as a gamepad event. The guard remembers
    // when the real key came and drops the matching gamepad press that follows closely, so focus
    // does not move twice.
    void duplicateOfARealKeyIsDropped()
    {
        ScopeFixture f;
        DpadKeyInput real;
        real.key = Qt::Key_Up;
        f.scope->duplicateGuard().noteKey(real);
        f.clock.advance(30);
        f.send(button(GamepadButton::DpadUp, true));
        f.send(button(GamepadButton::DpadUp, false));
        // At 30 ms the press is dropped, and its release too; a lone up would have no down to
        // match.
        QVERIFY(f.recorder.events.isEmpty());

        f.scope->duplicateGuard().noteKey(real);
        f.clock.advance(60);
        f.send(button(GamepadButton::DpadUp, true));
        // The real key was noted again at 30 and this press comes at 30 + 60 = 90. A gap of 60 ms
        // is past the guard's window, so it is a press of its own.
        QCOMPARE(f.recorder.events.join(','), QStringLiteral("down:Up@90"));

        // Synthetic keys never arm the guard; select is never dropped.
        DpadKeyInput synthetic = real;
        synthetic.scanCode = GamepadKeySynthesizer::kDefaultBase;
        f.scope->duplicateGuard().noteKey(synthetic);
        DpadKeyInput enter;
        enter.key = Qt::Key_Select;
        f.scope->duplicateGuard().noteKey(enter);
        f.send(button(GamepadButton::A, true));
        // A real Select was noted at this same instant, 90, and the gamepad's Select still goes
        // through.
        QCOMPARE(f.recorder.events.last(), QStringLiteral("down:Select@90"));
    }

    // Disabling must end what is in progress: the held key gets its up, the repeat timer is
    // cancelled and the source stops. Otherwise the receiver would go on believing that Left is
    // down.
    void disablingReleasesHeldKeys()
    {
        ScopeFixture f;
        f.send(button(GamepadButton::DpadLeft, true));
        f.scope->setEnabled(false);
        QCOMPARE(f.recorder.events.join(','), QStringLiteral("down:Left@0,up:Left@0"));
        QCOMPARE(f.clock.pending(), 0);
        QVERIFY(!f.source.running);
        f.send(button(GamepadButton::DpadLeft, true));
        // Still the one down and one up from before; a press after disabling adds nothing.
        QCOMPARE(f.recorder.events.size(), 2);
    }

    void suppressorPausesNavigation()
    {
        ScopeFixture f;
        f.send(button(GamepadButton::DpadDown, true));
        QCOMPARE(f.parts.suppressor.push(), 0);
        // Pushing the suppressor releases the held key at once instead of waiting for the button
        // to be let go.
        QCOMPARE(f.recorder.events.join(','), QStringLiteral("down:Down@0,up:Down@0"));
        f.send(button(GamepadButton::A, true));
        QCOMPARE(f.recorder.events.size(), 2);
        f.parts.suppressor.pop();
        f.parts.suppressor.pop(); // at 0 stays 0
        QCOMPARE(f.parts.suppressor.depth(), 0);
        // The press of A during the pause was dropped and left nothing held, so this one is a
        // fresh down and not a repeat.
        f.send(button(GamepadButton::A, true));
        QCOMPARE(f.recorder.events.last(), QStringLiteral("down:Select@0"));
    }

    void rightStickScrolls()
    {
        ScopeFixture f;
        f.settle();
        f.send(axis(GamepadAxis::RightStickX, 0.8));
        // The first step comes as soon as the stick moves, before the clock is advanced.
        QCOMPARE(f.scrolls.size(), 1);
        f.clock.advance(160);
        // One step at once and three timed ones within 160 ms. The count depends on the scroll
        // interval, so changing that means changing this number.
        QCOMPARE(f.scrolls.size(), 4);
        QCOMPARE(f.scrolls.first(), qMakePair(1, 0));
        f.send(axis(GamepadAxis::RightStickX, 0.0));
        f.clock.advance(500);
        // Back at rest the stepping stops: another 500 ms adds none.
        QCOMPARE(f.scrolls.size(), 4);
        f.send(axis(GamepadAxis::RightStickY, -0.9)); // stick down scrolls down
        QCOMPARE(f.scrolls.last(), qMakePair(0, 1));
        // The right stick reaches only the scroll handler; it must not move focus as well.
        QVERIFY(f.recorder.events.isEmpty());
    }

    // SDL reports axes as 16-bit integers with Y growing downwards, while navigation uses -1.0 to
    // 1.0 with Y growing upwards, so Y changes sign. The integer range is lopsided, -32768 to
    // 32767, yet both ends must give exactly 1.0 in size.
    void sdlConversions()
    {
        QCOMPARE(SdlGamepadSource::normaliseAxis(GamepadAxis::LeftStickY, -32768), 1.0); // pushed up
        QCOMPARE(SdlGamepadSource::normaliseAxis(GamepadAxis::RightStickY, 32767), -1.0);
        QCOMPARE(SdlGamepadSource::normaliseAxis(GamepadAxis::LeftStickX, 32767), 1.0);
        QCOMPARE(SdlGamepadSource::normaliseAxis(GamepadAxis::LeftTrigger, 32767), 1.0);
        QCOMPARE(*SdlGamepadSource::buttonFromSdl(SDL_CONTROLLER_BUTTON_GUIDE), GamepadButton::Home);
        QCOMPARE(*SdlGamepadSource::buttonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_LEFT), GamepadButton::DpadLeft);
        QCOMPARE(*SdlGamepadSource::axisFromSdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), GamepadAxis::RightTrigger);
        // A button with no counterpart here gives an empty result, so callers must check before
        // dereferencing.
        QVERIFY(!SdlGamepadSource::buttonFromSdl(SDL_CONTROLLER_BUTTON_MISC1));

        SdlGamepadSource source(std::make_shared<FakeClock>());
        auto events = source.axisEvents(QStringLiteral("3"), SDL_CONTROLLER_AXIS_LEFTY, -32768);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().value, 1.0);
        // Triggers also press and release their button, with some hysteresis.
        events = source.axisEvents(QStringLiteral("3"), SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000);
        // The axis event comes first and the button event second; the checks below rely on that
        // order.
        QCOMPARE(events.size(), 2);
        QVERIFY(!events.at(1).isAxis && events.at(1).button == GamepadButton::LeftTrigger && events.at(1).value == 1.0);
        // 12000 is about 0.37 of full travel. It releases nothing, so only the axis event comes
        // back; a trigger resting near the press point does not flicker.
        QCOMPARE(source.axisEvents(QStringLiteral("3"), SDL_CONTROLLER_AXIS_TRIGGERLEFT, 12000).size(), 1);
        events = source.axisEvents(QStringLiteral("3"), SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.at(1).value, 0.0);
    }

    // Without SDL2 the source says why once, lists no pads (not an empty
    // list, which would read as "nothing plugged in") and delivers nothing.
    void sdlMissing()
    {
        int loads = 0;
        // Replaces the loader with one that fails and counts its calls. A null api together with
        // an error text is how a failed load is reported.
        SdlGamepadSource source(std::make_shared<FakeClock>(), [&loads] {
            ++loads;
            return SdlApi::Library{nullptr, QStringLiteral("SDL2 could not be loaded: no such file")};
        });
        QSignalSpy events(&source, &GamepadEventSource::gamepadEvent);
        // Must be set up before subscribe(), which is when the warning is printed. The text is the
        // fixed prefix followed by the loader's error.
        QTest::ignoreMessage(QtWarningMsg, "game controllers unavailable: SDL2 could not be loaded: no such file");
        source.subscribe();
        QVERIFY(!source.connectedGamepads().has_value());
        source.unsubscribe();
        source.subscribe(); // no second warning: an unexpected one fails the test
        QVERIFY(!source.connectedGamepads().has_value());
        source.unsubscribe();
        // The failure is remembered: two subscriptions and two listings made one attempt to load.
        QCOMPARE(loads, 1);
        QCOMPARE(events.size(), 0);
    }

    // The real library: the source and this program, which links SDL2 for
    // its constants, share one loaded copy.
    void sdlLoaded()
    {
        const SdlApi::Library library = SdlApi::load();
        QVERIFY2(library.api, qPrintable(library.error));
        // SDL keeps its error text inside the library, per thread. Text set through the link can
        // be read back through the loaded functions only if both reach the same copy.
        SDL_SetError("set through the program's own link");
        QCOMPARE(QByteArray(library.api->getError()), QByteArray("set through the program's own link"));
        SdlGamepadSource source(std::make_shared<FakeClock>());
        // The list may well be empty on a machine with no controller; having a list at all is what
        // shows that SDL is usable.
        QVERIFY(source.connectedGamepads().has_value());
    }

    // A control counts as digital only after enough samples that all sit at an extreme or at rest.
    // A single value in between proves it analog, and that verdict is final.
    void verdicts()
    {
        AxisVerdictTracker digital;
        // i % 3 - 1 runs through -1, 0 and 1. After 39 samples it is too early to tell; the 40th
        // decides, and 0.99 still counts as an extreme.
        for (int i = 0; i < 39; ++i)
            digital.sample(i % 3 - 1);
        QCOMPARE(digital.verdict(), DiagnosticVerdict::Unknown);
        digital.sample(0.99);
        QCOMPARE(digital.verdict(), DiagnosticVerdict::Digital);
        digital.sample(0.5);
        QCOMPARE(digital.verdict(), DiagnosticVerdict::Analog);
        digital.sample(1.0);
        QCOMPARE(digital.verdict(), DiagnosticVerdict::Analog);

        ControllerDiagnosticsFolder folder(QStringLiteral("pad:1"));
        folder.fold(axis(GamepadAxis::LeftStickX, 0.03));
        // A stick is one channel holding both coordinates. One in-between value on X, even one as
        // small as 0.03, is enough to call the whole stick analog.
        auto stick = std::get<StickChannel>(folder.snapshot().channels.first());
        QCOMPARE(stick.verdict, DiagnosticVerdict::Analog);
        QCOMPARE(stick.x, 0.03);
        folder.fold(axis(GamepadAxis::LeftStickY, 0.4));
        stick = std::get<StickChannel>(folder.snapshot().channels.first());
        QCOMPARE(stick.x, 0.03); // the other coordinate is kept
        QCOMPARE(stick.y, 0.4);

        ControllerDiagnosticsFolder mixed(QStringLiteral("pad:1"));
        for (int i = 0; i < 40; ++i)
            mixed.fold(axis(GamepadAxis::RightStickX, 1.0));
        // X alone has its 40 samples but Y has none, so the stick stays unknown. Digital needs
        // both coordinates to agree, which happens once Y has 40 as well.
        QCOMPARE(std::get<StickChannel>(mixed.snapshot().channels.first()).verdict, DiagnosticVerdict::Unknown);
        for (int i = 0; i < 40; ++i)
            mixed.fold(axis(GamepadAxis::RightStickY, 0.0));
        QCOMPARE(std::get<StickChannel>(mixed.snapshot().channels.first()).verdict, DiagnosticVerdict::Digital);
    }

    void foldingOrderAndOtherPads()
    {
        ControllerDiagnosticsFolder folder(QStringLiteral("pad:1"));
        // The folder follows "pad:1" only. fold() returns false for an event of pad "2" and adds
        // no channel for it.
        QVERIFY(!folder.fold(button(GamepadButton::A, true, QStringLiteral("2"))));
        folder.fold(button(GamepadButton::A, true));
        folder.fold(button(GamepadButton::B, true));
        folder.fold(axis(GamepadAxis::LeftTrigger, 0.5));
        folder.fold(axis(GamepadAxis::RightStickX, 0.2));
        folder.fold(button(GamepadButton::A, false));
        const auto snapshot = folder.snapshot();
        QStringList order;
        for (const auto &channel : snapshot.channels)
            order << channelToString(channel);
        // Channels stand in reverse order of first appearance: stick, trigger, B, A. The release
        // of A updates its entry where it is instead of moving it. The long 0.2 is that double at
        // 17 significant digits; 0.5 is exact in binary and so stays short.
        QCOMPARE(order, QStringList({
                            "StickChannel(right, x: 0.20000000000000001, y: 0.0, verdict: DiagnosticVerdict.analog)",
                            "TriggerChannel(l2, value: 0.5, verdict: DiagnosticVerdict.analog)",
                            "ButtonChannel(rawName: b, pressed: true, retroPad: null)",
                            "ButtonChannel(rawName: a, pressed: false, retroPad: null)",
                        }));
        QVERIFY(snapshot.toString().startsWith(QStringLiteral("ControllerDiagnosticsSnapshot(connectionId: pad:1, port: null, channels: [StickChannel(")));
    }

    // Axis moves only mark the state as changed and wait for the next tick, so a moving stick
    // cannot flood the listener. Button events report immediately.
    void diagnosticsSourceThrottlesAxes()
    {
        FakeSource source;
        const auto clock = std::make_shared<FakeClock>();
        ControllerDiagnosticsSource diagnostics(source, clock);
        QList<ControllerDiagnosticsSnapshot> snapshots;
        diagnostics.attach([&](const ControllerDiagnosticsSnapshot &s) { snapshots.append(s); });
        diagnostics.begin(QStringLiteral("pad:1"));
        QVERIFY(source.running);
        for (int i = 0; i < 10; ++i)
            source.send(axis(GamepadAxis::LeftStickX, i / 20.0));
        // Ten moves but no clock time has passed, so no tick has reported them yet.
        QCOMPARE(snapshots.size(), 0);
        source.send(button(GamepadButton::X, true)); // buttons report at once
        QCOMPARE(snapshots.size(), 1);
        clock->advance(2 * ControllerDiagnosticsSource::kFlushMs); // two ticks
        // The button's snapshot already took in the waiting stick moves, so both ticks find
        // nothing to report.
        QCOMPARE(snapshots.size(), 1); // nothing new since the button
        source.send(axis(GamepadAxis::LeftStickX, 0.7));
        clock->advance(ControllerDiagnosticsSource::kFlushMs - 1);
        QCOMPARE(snapshots.size(), 1);
        clock->advance(1);
        QCOMPARE(snapshots.size(), 2);
        source.send(axis(GamepadAxis::LeftStickX, 0.6, QStringLiteral("9")));
        clock->advance(ControllerDiagnosticsSource::kFlushMs);
        // Pad "9" is not the one being followed, so its move does not count as a change and the
        // tick stays quiet.
        QCOMPARE(snapshots.size(), 2);
        diagnostics.end();
        QCOMPARE(clock->pending(), 0);
        QVERIFY(!source.running);
        source.send(button(GamepadButton::X, false));
        QCOMPARE(snapshots.size(), 2);
    }

    void mappingCapture()
    {
        FakeSource source;
        ControllerMappingCapture capture(source);
        QList<int> codes;
        capture.setListener([&](const QString &id, int code) {
            // On a mismatch this returns from the lambda only. The code is then not appended, so
            // the final comparison fails as well.
            QCOMPARE(id, QStringLiteral("pad:7"));
            codes.append(code);
        });
        capture.begin(QStringLiteral("pad:7"));
        source.send(button(GamepadButton::DpadDown, true, QStringLiteral("7")));
        source.send(button(GamepadButton::DpadDown, false, QStringLiteral("7")));
        source.send(button(GamepadButton::Touchpad, true, QStringLiteral("7")));
        source.send(button(GamepadButton::A, true, QStringLiteral("8")));
        source.send(axis(GamepadAxis::LeftTrigger, 1.0, QStringLiteral("7")));
        capture.end();
        source.send(button(GamepadButton::A, true, QStringLiteral("7")));
        // Only presses of pad "7" between begin() and end() count, so two codes remain: d-pad down
        // and touchpad. The release, the press on pad "8", the trigger's axis value and the press
        // after end() leave none.
        QCOMPARE(codes, QList<int>({1014, 1017}));
    }
};

TARVO_TEST_MAIN(TestGamepad)
#include "test_gamepad.moc"
