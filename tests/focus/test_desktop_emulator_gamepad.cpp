// The web game player's gamepad: pad buttons and axes as the player's button
// names, the d-pad and left stick folded into one d-pad, triggers seen as
// both buttons and axes, pad names; first on a scripted source, then through
// the application's SDL source on SDL's virtual pads (no real device).

#include "util/focus/gamepad/desktop_emulator_gamepad.h"
#include "util/focus/gamepad/sdl_gamepad_source.h"

#include "test_registry.h"

#include <async_support/clock.h>

#include <QTest>

#include <SDL.h>

#include <cmath>
#include <limits>

using namespace tarvo;

namespace {

// Lets a test play pad events by hand. The tests read their reports straight after send() without
// running an event loop, so the signal has to be handled before send() returns.
class ScriptedSource : public GamepadEventSource {
public:
    void send(const GamepadEvent &event) { emit gamepadEvent(event); }
};

// The default pad id is the one that padsNamesAndStop lists, so an event without an explicit id
// comes from a known pad there.
GamepadEvent press(GamepadButton b, bool down = true, const QString &pad = QStringLiteral("7"))
{
    return GamepadEvent::buttonEvent(pad, b, down);
}
GamepadEvent move(GamepadAxis a, double value, const QString &pad = QStringLiteral("7"))
{
    return GamepadEvent::axisEvent(pad, a, value);
}

// "NAME+" for a press, "NAME-" for a release.
struct Reports {
    QStringList entries;
    QList<QVariantMap> pads;
    // The callback keeps a pointer to this object, so a Reports must not move and must outlive the
    // gamepad; the tests declare it first, so it is destroyed later. Both lists grow together:
    // entries[i] and pads[i] belong to the same report.
    DesktopEmulatorGamepad::Callback callback()
    {
        return [this](const QString &button, bool pressed, const QVariantMap &pad) {
            entries << button + (pressed ? QLatin1Char('+') : QLatin1Char('-'));
            pads << pad;
        };
    }
};

struct Step {
    // One type for both kinds of event lets a row mix buttons and axes in a fixed order. The flag
    // decides which enum the number below is cast back to, so a wrong flag would silently pick
    // another input.
    bool isAxis;
    int which; // GamepadButton or GamepadAxis
    double value;
};

} // namespace

// Test columns are stored through Qt's metatype system, so the list type is declared to it before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(QList<Step>)

class TestDesktopEmulatorGamepad : public QObject {
    Q_OBJECT

private slots:
    void scriptedInput_data()
    {
        using B = GamepadButton;
        using A = GamepadAxis;
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("expected");
        auto b = [](B button, double v) { return Step{false, int(button), v}; };
        auto a = [](A axis, double v) { return Step{true, int(axis), v}; };
        QTest::newRow("face button on every event, unchanged or not")
            << QList<Step>{b(B::A, 1), b(B::A, 1), b(B::A, 0)} << QStringList{"BUTTON_2+", "BUTTON_2+", "BUTTON_2-"};
        QTest::newRow("not a number presses") << QList<Step>{b(B::Start, std::numeric_limits<double>::quiet_NaN())}
                                              << QStringList{"START+"};
        QTest::newRow("home, touchpad and the right stick pass nothing")
            << QList<Step>{b(B::Home, 1), b(B::Touchpad, 1), a(A::RightStickX, 1), a(A::RightStickY, -1)} << QStringList{};
        // While left is held, the stick's 0.9 is remembered but not reported. The release then
        // sends DPAD_LEFT- first and DPAD_RIGHT+ from the remembered value, without a new stick
        // event.
        QTest::newRow("d-pad held wins over the stick; its release hands over")
            << QList<Step>{b(B::DpadLeft, 1), a(A::LeftStickX, 0.9), b(B::DpadLeft, 0)}
            << QStringList{"DPAD_LEFT+", "DPAD_LEFT-", "DPAD_RIGHT+"};
        // 0.4 still counts as rest, 0.6 presses right, 0.9 stays in the same direction and adds
        // nothing, and 0 releases it.
        QTest::newRow("stick crosses half once") << QList<Step>{a(A::LeftStickX, 0.4), a(A::LeftStickX, 0.6), a(A::LeftStickX, 0.9), a(A::LeftStickX, 0)}
                                                 << QStringList{"DPAD_RIGHT+", "DPAD_RIGHT-"};
        // A positive Y means up in these events. Jumping from 0.8 to -0.8 without a stop at rest
        // must still release up before down is pressed.
        QTest::newRow("stick up is the d-pad's up") << QList<Step>{a(A::LeftStickY, 0.8), a(A::LeftStickY, -0.8)}
                                                    << QStringList{"DPAD_UP+", "DPAD_UP-", "DPAD_DOWN+"};
        // Both buttons are down after the second step, yet the folded d-pad holds one horizontal
        // direction at a time, so the later press replaces the earlier one.
        QTest::newRow("left straight to right releases first")
            << QList<Step>{b(B::DpadLeft, 1), b(B::DpadRight, 1)} << QStringList{"DPAD_LEFT+", "DPAD_LEFT-", "DPAD_RIGHT+"};
        // Five steps give four reports: axis 0.7 presses, button 1 presses again, axis 0.9 changes
        // nothing and is dropped, button 1 presses once more, and axis 0.1 releases. Button events
        // pass without a comparison with the earlier state.
        QTest::newRow("trigger as button always, as axis on changes")
            << QList<Step>{a(A::LeftTrigger, 0.7), b(B::LeftTrigger, 1), a(A::LeftTrigger, 0.9), b(B::LeftTrigger, 1), a(A::LeftTrigger, 0.1)}
            << QStringList{"LEFT_BOTTOM_SHOULDER+", "LEFT_BOTTOM_SHOULDER+", "LEFT_BOTTOM_SHOULDER+", "LEFT_BOTTOM_SHOULDER-"};
    }
    void scriptedInput()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, expected);
        // The gamepad works on the source and the reports, so both are declared before it and
        // outlive it. The lister gives no pads, as names play no part here.
        ScriptedSource source;
        Reports reports;
        DesktopEmulatorGamepad gamepad(source, reports.callback(), [] { return QList<GamepadDevice>{}; });
        gamepad.start();
        // For a button, any value but 0 means down. NaN counts as down too, since it is not equal
        // to 0.
        for (const Step &step : steps)
            source.send(step.isAxis ? move(GamepadAxis(step.which), step.value) : press(GamepadButton(step.which), step.value != 0.0 || std::isnan(step.value)));
        QCOMPARE(reports.entries, expected);
    }

    // Names come from the lister; an unlisted pad is "Controller"; a failed
    // listing keeps the names; stop forgets the states and the input flag.
    void padsNamesAndStop()
    {
        ScriptedSource source;
        Reports reports;
        // The lister captures this variable by reference, so changing it changes the next listing.
        // An empty optional stands for a failed listing, which is not the same as a list without
        // pads.
        std::optional<QList<GamepadDevice>> listed = QList<GamepadDevice>{{"7", "Arcade Stick"}};
        DesktopEmulatorGamepad gamepad(source, reports.callback(), [&listed] { return listed; });
        QCOMPARE(source.subscriberCount(), 0);
        gamepad.start();
        // A second start must not subscribe again, or each input would be reported twice.
        gamepad.start();
        QCOMPARE(source.subscriberCount(), 1);
        source.send(press(GamepadButton::B, true, QStringLiteral("9")));
        QCOMPARE(reports.pads.last().value("name").toString(), QStringLiteral("Controller"));
        QVERIFY(gamepad.hasReportedInput());
        QCOMPARE(gamepad.refreshDevices(), (QVariantList{QVariantMap{{"id", "7"}, {"name", "Arcade Stick"}}}));
        listed.reset();
        QVERIFY(gamepad.refreshDevices().isEmpty());
        // No release follows, so the d-pad is still held when stop() comes.
        source.send(press(GamepadButton::DpadUp));
        QCOMPARE(reports.entries.last(), QStringLiteral("DPAD_UP+"));
        QCOMPARE(reports.pads.last(), (QVariantMap{{"id", "7"}, {"name", "Arcade Stick"}}));

        gamepad.stop();
        QVERIFY(!gamepad.hasReportedInput());
        QCOMPARE(source.subscriberCount(), 0);
        source.send(press(GamepadButton::A));
        // The two entries are the B press and the d-pad's up. So stop() reported no release for
        // the held d-pad, and the press sent after it went nowhere.
        QCOMPARE(reports.entries.size(), 2);
        // After a new start the held d-pad counts as released: pressing again reports it.
        gamepad.start();
        source.send(press(GamepadButton::DpadUp));
        QCOMPARE(reports.entries.last(), QStringLiteral("DPAD_UP+"));
        // The last entry already read DPAD_UP+ before the stop, so it is this flag, cleared by
        // stop(), that shows a new report has arrived.
        QVERIFY(gamepad.hasReportedInput());
    }

    // A virtual SDL pad through the application's SDL source: each pad input
    // reaches the player as its name, pressed then released.
    void virtualPad_data()
    {
        QTest::addColumn<bool>("isAxis");
        QTest::addColumn<int>("sdlIndex");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("rest");
        // The first half of the list holds the reports for the raw value, the second half those
        // for the rest value. virtualPad splits it in the middle, so a row needs equally many of
        // both.
        QTest::addColumn<QStringList>("expected");
        const struct {
            const char *row;
            int button;
            const char *label;
        } buttons[] = {
            {"a", SDL_CONTROLLER_BUTTON_A, "BUTTON_2"},
            {"b", SDL_CONTROLLER_BUTTON_B, "BUTTON_1"},
            {"x", SDL_CONTROLLER_BUTTON_X, "BUTTON_4"},
            {"y", SDL_CONTROLLER_BUTTON_Y, "BUTTON_0"},
            {"left bumper", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "BUTTON_6"},
            {"right bumper", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "BUTTON_7"},
            {"back", SDL_CONTROLLER_BUTTON_BACK, "SELECT"},
            {"start", SDL_CONTROLLER_BUTTON_START, "START"},
            {"left stick click", SDL_CONTROLLER_BUTTON_LEFTSTICK, "BUTTON_10"},
            {"right stick click", SDL_CONTROLLER_BUTTON_RIGHTSTICK, "BUTTON_11"},
            {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, "DPAD_UP"},
            {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DPAD_DOWN"},
            {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, "DPAD_LEFT"},
            {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "DPAD_RIGHT"},
        };
        for (const auto &row : buttons) {
            const QString label = QString::fromLatin1(row.label);
            QTest::newRow(row.row) << false << row.button << 1 << 0 << QStringList{label + '+', label + '-'};
        }
        QTest::newRow("home") << false << int(SDL_CONTROLLER_BUTTON_GUIDE) << 1 << 0 << QStringList{};
        QTest::newRow("stick right") << true << int(SDL_CONTROLLER_AXIS_LEFTX) << 32767 << 0 << QStringList{"DPAD_RIGHT+", "DPAD_RIGHT-"};
        // SDL's Y grows downwards: pushed up is SDL's minimum, the d-pad's up.
        QTest::newRow("stick up") << true << int(SDL_CONTROLLER_AXIS_LEFTY) << -32768 << 0 << QStringList{"DPAD_UP+", "DPAD_UP-"};
        QTest::newRow("stick down") << true << int(SDL_CONTROLLER_AXIS_LEFTY) << 32767 << 0 << QStringList{"DPAD_DOWN+", "DPAD_DOWN-"};
        // Past half travel the source also reports the trigger button. A virtual
        // pad's trigger spans SDL's whole range: at rest it is the minimum.
        QTest::newRow("left trigger") << true << int(SDL_CONTROLLER_AXIS_TRIGGERLEFT) << 32767 << -32768
                                      << QStringList{"LEFT_BOTTOM_SHOULDER+", "LEFT_BOTTOM_SHOULDER+", "LEFT_BOTTOM_SHOULDER-", "LEFT_BOTTOM_SHOULDER-"};
        QTest::newRow("right trigger") << true << int(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) << 32767 << -32768
                                       << QStringList{"RIGHT_BOTTOM_SHOULDER+", "RIGHT_BOTTOM_SHOULDER+", "RIGHT_BOTTOM_SHOULDER-", "RIGHT_BOTTOM_SHOULDER-"};
        QTest::newRow("right stick") << true << int(SDL_CONTROLLER_AXIS_RIGHTX) << 32767 << 0 << QStringList{};
    }
    void virtualPad()
    {
        QFETCH(bool, isAxis);
        QFETCH(int, sdlIndex);
        QFETCH(int, raw);
        QFETCH(int, rest);
        QFETCH(QStringList, expected);

        // SDL reads this hint when its joystick drivers start, so it has to be set before
        // SDL_InitSubSystem.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        QVERIFY2(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0, SDL_GetError());
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // The set() helper below uses a controller constant as the raw joystick index, so the pad
        // needs as many axes and buttons as the controller enums have.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Tarvo Virtual Pad";
        const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        QVERIFY2(deviceIndex >= 0, SDL_GetError());
        SDL_Joystick *joystick = SDL_JoystickOpen(deviceIndex);
        QVERIFY2(joystick, SDL_GetError());
        // The index returned by attaching is only a place in SDL's current device list, while the
        // instance id stays with the pad. The source names pads by instance id.
        const QString padId = QString::number(SDL_JoystickInstanceID(joystick));
        // A failing QVERIFY returns from the function, so the teardown sits in a guard. The guard
        // is declared before the source and the gamepad, so it runs after both are gone.
        auto cleanup = qScopeGuard([&] {
            SDL_JoystickClose(joystick);
            SDL_JoystickDetachVirtual(deviceIndex);
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        });

        SdlGamepadSource source(Clock::system());
        Reports reports;
        DesktopEmulatorGamepad gamepad(source, reports.callback());
        gamepad.start();
        // The pad does not have to be known as soon as the gamepad starts, hence the wait. No
        // lister was passed, so the names come from the gamepad's default one.
        QTRY_VERIFY_WITH_TIMEOUT(!gamepad.refreshDevices().isEmpty(), 10000);
        QCOMPARE(gamepad.refreshDevices(), (QVariantList{QVariantMap{{"id", padId}, {"name", "Tarvo Virtual Pad"}}}));

        // A failed QVERIFY in here leaves only the lambda, and the test itself goes on to the
        // waits below.
        auto set = [&](int value) {
            if (isAxis)
                QVERIFY(SDL_JoystickSetVirtualAxis(joystick, sdlIndex, Sint16(value)) == 0);
            else
                QVERIFY(SDL_JoystickSetVirtualButton(joystick, sdlIndex, Uint8(value)) == 0);
        };
        set(raw);
        // The press must arrive before the input goes back to rest, otherwise the poller could
        // miss it altogether. A trigger row with four expected entries waits for two here; a row
        // with none passes at once.
        QTRY_COMPARE_WITH_TIMEOUT(reports.entries.size(), int(expected.size() / 2), 10000);
        set(rest);
        QTRY_COMPARE_WITH_TIMEOUT(reports.entries.size(), int(expected.size()), 10000);
        // Inputs the player does not take: give the poller time to show they stay silent.
        if (expected.isEmpty())
            QTest::qWait(100);
        // The waits compared only the number of reports; names and order are checked here.
        QCOMPARE(reports.entries, expected);
        for (const QVariantMap &pad : std::as_const(reports.pads))
            QCOMPARE(pad, (QVariantMap{{"id", padId}, {"name", "Tarvo Virtual Pad"}}));
        gamepad.stop();
    }
};

TARVO_TEST_MAIN(TestDesktopEmulatorGamepad)
#include "test_desktop_emulator_gamepad.moc"
