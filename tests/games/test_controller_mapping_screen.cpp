// The native player's controller mapping page and its controller test as
// models: rows and their texts, moving, capture, snap, reset, copy,
// controller types, controllers coming and going, and the test panel's
// readout and B-hold exit.

#include "ui/screens/games/controller_mapping_state.h"
#include "ui/screens/games/controller_test_panel_state.h"

#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;

namespace {

// Sends controller events straight from the test. It uses bare connection ids such as "1", while
// the mapping page knows the same pad as "pad:1".
class MappingPads : public GamepadEventSource {
public:
    void press(const QString &pad, GamepadButton button, bool down = true)
    {
        emit gamepadEvent(GamepadEvent::buttonEvent(pad, button, down));
    }
    void axis(const QString &pad, GamepadAxis axis, double value)
    {
        emit gamepadEvent(GamepadEvent::axisEvent(pad, axis, value));
    }
};

// Keeps what the page reports, in order, and stores nothing back into the page's inputs. Setting
// players decides whether the page offers player numbers.
class RecordingHost : public ControllerMappingHost {
public:
    QList<std::pair<QString, NativeControllerMapping>> mappings;
    QList<std::pair<QString, int>> types;
    QStringList copies;
    QList<NativeControllerPlayerAssignments> assignments;
    int closes = 0;
    bool players = false;

    // Finishes without waiting, so a mapping is recorded by the time the call returns.
    QCoro::Task<void> mappingChanged(QString deviceId, NativeControllerMapping mapping) override
    {
        mappings.append({deviceId, mapping});
        co_return;
    }
    void controllerTypeChanged(const QString &deviceId, int typeId) override { types.append({deviceId, typeId}); }
    void copyMapping(const QString &deviceId) override { copies << deviceId; }
    bool takesPlayerAssignments() const override { return players; }
    void playerAssignmentsChanged(const NativeControllerPlayerAssignments &a) override { assignments << a; }
    void closeMapping() override { ++closes; }
};

// A pad that can play and be given a player number but has no port, which the page shows as
// "Unassigned".
NativeControllerDevice desktopPad(const QString &id, const QString &name)
{
    NativeControllerDevice d;
    d.id = games::desktopControllerDeviceId(id);
    d.connectionId = d.id;
    d.name = name;
    d.canPlay = true;
    d.assignable = true;
    return d;
}

// Ports count from 0 and players from 1, so port 0 is shown as Player 1.
NativeControllerDevice portedPad(const QString &id, int port)
{
    NativeControllerDevice d = desktopPad(id, QStringLiteral("Pad ") + id);
    d.port = port;
    return d;
}

// The state is declared after the pads, host and clock it uses, so it is destroyed before them.
// The inputs are a working copy: a test edits them and hands them over again with setInputs.
struct MappingRig {
    MappingPads pads;
    RecordingHost host;
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
    std::unique_ptr<NativeControllerMappingScreenState> state;
    ControllerMappingInputs inputs;

    // Without pads the state gets a null event source and so offers no controller test.
    explicit MappingRig(QList<NativeControllerDevice> devices = {desktopPad("1", "Test Pad")}, bool withPads = true)
    {
        inputs.devices = std::move(devices);
        inputs.gameId = QStringLiteral("g1");
        inputs.coreId = QStringLiteral("fceumm");
        inputs.mappings = std::make_shared<const QMap<QString, NativeControllerMapping>>();
        state = std::make_unique<NativeControllerMappingScreenState>(host, withPads ? &pads : nullptr, clock);
        state->setInputs(inputs);
    }
    // The map is shared as const, so it is copied, changed and swapped for a new one. The inputs
    // are handed over whole, so other edits made to them before this call take effect too.
    void give(const QString &deviceId, const NativeControllerMapping &mapping)
    {
        QMap<QString, NativeControllerMapping> m = *inputs.mappings;
        m.insert(deviceId, mapping);
        inputs.mappings = std::make_shared<const QMap<QString, NativeControllerMapping>>(m);
        state->setInputs(inputs);
    }
    // Press and release come as a pair, so no button stays held for the next step.
    void button(int id)
    {
        state->handleButton(id, true);
        state->handleButton(id, false);
    }
    // An index out of range gives a default row, so a wrong index shows up as a failed comparison.
    ControllerMappingRow row(int i) const { return state->rowList().rows().value(i); }
    QStringList titles() const
    {
        QStringList out;
        for (const ControllerMappingRow &r : state->rowList().rows())
            out << r.title;
        return out;
    }
    // Moves as a user would and relies on the wrap at the end to reach rows above. The row must
    // exist, since the loop ends only on reaching it.
    void selectRow(int row)
    {
        while (state->selectedRow() != row)
            button(NativeControllerMappingScreenState::kDown);
    }
};

using S = NativeControllerMappingScreenState;

} // namespace

// Each test builds its own rig, so selection, clock and recorded calls start fresh.
class TestControllerMappingScreen : public QObject {
    Q_OBJECT

private slots:
    void noControllers()
    {
        MappingRig rig(QList<NativeControllerDevice>{});
        QCOMPARE(rig.state->mode(), S::NoControllers);
        QCOMPARE(rig.state->message(), QStringLiteral("Connect a physical controller to change its mapping."));
        QCOMPARE(rig.state->rowList().rows().size(), 0);
    }

    // Which rows show: player (assignable, host takes assignments), type
    // (alternate types at the port), test (a diagnostics source).
    void rowLayout_data()
    {
        QTest::addColumn<bool>("ported");
        QTest::addColumn<bool>("players");
        QTest::addColumn<bool>("withPads");
        QTest::addColumn<QList<int>>("rows"); // snap, first button, copy, reset, count
        // Row 0 is the controller, 1 the snap, 2 to 17 the sixteen buttons, 18 copy, 19 the test
        // and 20 reset: 21 rows.
        QTest::newRow("desktop pad") << false << false << true << QList<int>{1, 2, 18, 20, 21};
        // The player row comes before the snap row and moves everything after it down by one.
        QTest::newRow("with players") << false << true << true << QList<int>{2, 3, 19, 21, 22};
        QTest::newRow("ported, fbneo types") << true << false << true << QList<int>{2, 3, 19, 21, 22};
        // Only the test row is missing, so reset moves up from 20 to 19 and the rows before it
        // stay.
        QTest::newRow("no diagnostics") << false << false << false << QList<int>{1, 2, 18, 19, 20};
    }
    void rowLayout()
    {
        QFETCH(bool, ported);
        QFETCH(bool, players);
        QFETCH(bool, withPads);
        QFETCH(QList<int>, rows);
        MappingRig rig({ported ? portedPad("1", 0) : desktopPad("1", "Test Pad")}, withPads);
        // The host is changed after the rig was built, so the rows match only once setInputs is
        // called below.
        rig.host.players = players;
        rig.inputs.coreId = QStringLiteral("fbneo");
        // These types are offered in every case, but they belong to port 0, so a pad without a
        // port gets no type row.
        rig.inputs.typesByPort.insert(0, {{0, 1, "Joypad"}, {0, 5, "Arcade stick"}, {0, 5, "Duplicate"}, {0, 6, "No"}});
        rig.state->setInputs(rig.inputs);
        QCOMPARE((QList<int>{rig.state->snapRow(), rig.state->buttonStartRow(), rig.state->copyRow(),
                             rig.state->resetRow(), rig.state->rowCount()}),
                 rows);
        QCOMPARE(rig.state->rowList().rows().size(), rig.state->rowCount());
        QCOMPARE(rig.row(rig.state->snapRow()).title, QStringLiteral("Stick snap"));
        QCOMPARE(rig.row(rig.state->resetRow()).title, QStringLiteral("Reset this game to defaults"));
        QCOMPARE(rig.row(rig.state->buttonStartRow()).title, QStringLiteral("B"));
        // The button rows follow the RetroPad ids, and A has id 8.
        QCOMPARE(rig.row(rig.state->buttonStartRow() + 8).title, QStringLiteral("A"));
        if (ported) {
            QCOMPARE(rig.row(1).title, QStringLiteral("Core controller type"));
            QCOMPARE(rig.row(1).subtitle, QStringLiteral("Auto (Core default)"));
            QCOMPARE(rig.row(0).titleNote, QStringLiteral("(Player 1)"));
        } else {
            // A pad without a port: no core names, "Unassigned", no copy.
            QCOMPARE(rig.row(0).title, QStringLiteral("Test Pad - "));
            QCOMPARE(rig.row(0).titleNote, QStringLiteral("(Unassigned)"));
            QCOMPARE(rig.row(rig.state->copyRow()).title, QStringLiteral("Copy mapping to all controllers (none)"));
            QCOMPARE(rig.row(rig.state->copyRow()).subtitle,
                     QStringLiteral("Select a controller that holds a player slot"));
            rig.selectRow(rig.state->copyRow());
            // With no player slot to copy from, confirming opens no question and the page stays
            // where it was.
            rig.button(S::kConfirm);
            QCOMPARE(rig.state->mode(), S::Main);
        }
        QCOMPARE(rig.titles().contains(QStringLiteral("Test controller")), withPads);
    }

    void movingWrapsAndBackCloses()
    {
        MappingRig rig;
        // The selection starts at row 0, so one step up lands on the last row.
        rig.button(S::kUp);
        QCOMPARE(rig.state->selectedRow(), rig.state->rowCount() - 1);
        rig.button(S::kDown);
        QCOMPARE(rig.state->selectedRow(), 0);
        rig.button(S::kLeft); // one controller: nothing
        QCOMPARE(rig.state->selectedDeviceIndex(), 0);
        // On the main page there is no inner mode to leave, so false is returned. The back button
        // goes further and asks the host to close.
        QVERIFY(!rig.state->handleBack());
        rig.button(S::kBack);
        QCOMPARE(rig.host.closes, 1);
    }

    void bindingLabels_data()
    {
        QTest::addColumn<int>("code"); // -1: none
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << -1 << "Default layout";
        QTest::newRow("pad A") << 1000 << "A / Cross";
        QTest::newRow("pad back") << 1008 << "Back / Select";
        QTest::newRow("touchpad") << 1017 << "Touchpad";
        QTest::newRow("L2 axis") << 65554 << "Left trigger (L2)";
        QTest::newRow("Android select") << 109 << "Button Select";
        QTest::newRow("Android enter") << 66 << "Enter";
        // A code without a known name is shown by its number.
        QTest::newRow("other") << 4242 << "Key code 4242";
    }
    void bindingLabels()
    {
        QFETCH(int, code);
        QFETCH(QString, label);
        // The table holds plain ints, so -1 is turned into the empty optional that means no
        // binding.
        QCOMPARE(S::bindingLabel(code < 0 ? std::nullopt : std::optional<int>(code)), label);
    }

    // Capturing: only the chosen pad's press counts, any of its buttons
    // (B included) binds, only back cancels; a code bound to another button moves.
    void captureBindsAndMoves()
    {
        MappingRig rig({desktopPad("1", "Test Pad"), desktopPad("2", "Other")});
        NativeControllerMapping start;
        start.defaultBindings.insert(1001, RetroPadButton::b); // pad B means RetroPad B (id 0)
        rig.give("pad:1", start);
        // Adding the RetroPad id to the first button row gives that button's row, here for A.
        const int aRow = rig.state->buttonStartRow() + int(RetroPadButton::a);
        QCOMPARE(rig.row(rig.state->buttonStartRow()).subtitle, QStringLiteral("B / Circle"));
        rig.selectRow(aRow);
        rig.button(S::kConfirm);
        QCOMPARE(rig.state->mode(), S::Capture);
        QCOMPARE(rig.state->message(), QStringLiteral("Press the physical button to bind to A."));
        rig.button(S::kBack); // ignored while capturing
        // The press comes from the pad that is not selected, so the capture must go on waiting.
        rig.pads.press("2", GamepadButton::B); // another pad
        QCOMPARE(rig.state->mode(), S::Capture);
        // Pad B sends code 1001, which start had bound to RetroPad B. The capture gives it to A,
        // and B is left with the default layout.
        rig.pads.press("1", GamepadButton::B);
        QCOMPARE(rig.state->mode(), S::Main);
        QCOMPARE(rig.host.mappings.size(), 1);
        QCOMPARE(rig.host.mappings.first().first, QStringLiteral("pad:1"));
        const NativeControllerMapping bound = rig.host.mappings.first().second;
        QCOMPARE(bound.bindingsForGame("g1"), (Bindings{{1001, RetroPadButton::a}}));
        // Captured bindings are stored for the current game and not in the defaults for every
        // game.
        QVERIFY(bound.hasGameOverride("g1"));
        QCOMPARE(rig.row(aRow).subtitle, QStringLiteral("B / Circle"));
        QCOMPARE(rig.row(rig.state->buttonStartRow()).subtitle, QStringLiteral("Default layout"));
        QCOMPARE(rig.row(rig.state->resetRow()).subtitle, QStringLiteral("Customised for this game"));
        // A later press is no capture; back cancels a pending one.
        rig.pads.press("1", GamepadButton::X);
        QCOMPARE(rig.host.mappings.size(), 1);
        // The row for A is still selected after the capture, so confirming starts another one.
        rig.button(S::kConfirm);
        QCOMPARE(rig.state->mode(), S::Capture);
        QVERIFY(rig.state->handleBack());
        QCOMPARE(rig.state->mode(), S::Main);
        // The capture was cancelled, so this press must not reach the host as a new mapping.
        rig.pads.press("1", GamepadButton::X);
        QCOMPARE(rig.host.mappings.size(), 1);
    }

    void snapCycles()
    {
        MappingRig rig;
        const auto subtitle = [&] { return rig.row(rig.state->snapRow()).subtitle; };
        QCOMPARE(subtitle(), QStringLiteral("Off (analog) - this game only"));
        rig.selectRow(rig.state->snapRow());
        const QStringList expected{"8-way - this game and controller", "4-way - this game and controller",
                                   "Off (analog) - this game only"};
        // Three confirmations go once round the modes and end at Off, where the page began.
        for (const QString &text : expected) {
            rig.button(S::kConfirm);
            QCOMPARE(subtitle(), text);
        }
        QCOMPARE(rig.host.mappings.size(), 3);
        // Off is the default, so coming back to it removes the game's entry.
        QCOMPARE(rig.host.mappings.last().second.snapByGame.size(), 0);
        // Snap is kept for each game, so without a game id there is nothing to store under and
        // confirming must report no change.
        rig.inputs.gameId.clear();
        rig.state->setInputs(rig.inputs);
        rig.button(S::kConfirm);
        QCOMPARE(rig.host.mappings.size(), 3);
    }

    void resetToDefaults()
    {
        MappingRig rig;
        NativeControllerMapping everyGame;
        everyGame.defaultBindings.insert(1002, RetroPadButton::a);
        rig.give("pad:1", everyGame);
        QCOMPARE(rig.row(rig.state->resetRow()).subtitle, QStringLiteral("Customised for every game"));
        rig.selectRow(rig.state->resetRow());
        rig.button(S::kConfirm);
        QCOMPARE(rig.state->mode(), S::ResetConfirm);
        // The cursor starts on Cancel, so confirming twice by accident changes nothing.
        QCOMPARE(rig.state->cursor(), 1);
        QCOMPARE(rig.titles(), (QStringList{"Reset buttons", "Cancel"}));
        QVERIFY(rig.state->message().startsWith(QStringLiteral("Reset Test Pad to the default button layout for this game?")));
        rig.button(S::kConfirm); // Cancel
        QCOMPARE(rig.state->mode(), S::Main);
        QVERIFY(rig.host.mappings.isEmpty());
        rig.button(S::kConfirm);
        // Moves from Cancel, row 1, to the reset choice in row 0.
        rig.button(S::kUp);
        rig.button(S::kConfirm);
        QCOMPARE(rig.state->mode(), S::Main);
        QCOMPARE(rig.host.mappings.size(), 1);
        // Reset stores an empty override for this game. It hides the binding of 1002 here, while
        // the defaults used by other games stay as they were.
        QVERIFY(rig.host.mappings.first().second.bindingsForGame("g1").isEmpty());
        QCOMPARE(rig.host.mappings.first().second.defaultBindings, everyGame.defaultBindings);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(rig.row(rig.state->buttonStartRow() + i).subtitle, QStringLiteral("Default layout"));
        QCOMPARE(rig.row(rig.state->resetRow()).subtitle, QStringLiteral("Default layout"));
    }

    void copyToOtherPorts()
    {
        MappingRig rig({portedPad("1", 0), portedPad("2", 1), portedPad("3", 2), desktopPad("4", "Loose")});
        // Three pads have a port and the first is the source, which leaves two; the pad without a
        // port is not counted.
        QCOMPARE(rig.row(rig.state->copyRow()).subtitle, QStringLiteral("2 other profiles"));
        rig.selectRow(rig.state->copyRow());
        rig.button(S::kConfirm);
        QCOMPARE(rig.state->mode(), S::CopyConfirm);
        // Here the cursor starts on the copying choice, unlike in the reset question, so
        // confirming twice copies.
        QCOMPARE(rig.state->cursor(), 0);
        QVERIFY(rig.state->message().startsWith(
            QStringLiteral("Copy Player 1 mapping and core controller type to 2 other controller profiles?\n\n")));
        rig.button(S::kBack);
        QCOMPARE(rig.state->mode(), S::Main);
        rig.button(S::kConfirm);
        rig.button(S::kConfirm);
        // The host gets only the source device. The one entry also shows that leaving with back
        // copied nothing.
        QCOMPARE(rig.host.copies, QStringList{"pad:1"});
    }

    void controllerTypes()
    {
        MappingRig rig({portedPad("1", 0)});
        rig.inputs.coreId = QStringLiteral("fbneo");
        rig.inputs.typesByPort.insert(0, {{0, 1, "Joypad"}, {0, 261, "Neo Geo"}, {0, 517, "Stick"}});
        // Handing over the mapping also passes on the core and the types set just above.
        rig.give("pad:1", NativeControllerMapping().withControllerType("fbneo", 517));
        QCOMPARE(rig.row(1).subtitle, QStringLiteral("Stick"));
        rig.selectRow(1);
        rig.button(S::kConfirm);
        QCOMPARE(rig.state->mode(), S::TypeList);
        // Type 1 is not listed under its own name; the automatic choice takes its place at the
        // top.
        QCOMPARE(rig.titles(), (QStringList{"Auto (Core default)", "Neo Geo", "Stick"}));
        // The cursor opens on the stored type 517, which is row 2.
        QCOMPARE(rig.state->cursor(), 2);
        rig.button(S::kDown); // wraps to the automatic choice
        QCOMPARE(rig.state->cursor(), 0);
        rig.button(S::kConfirm);
        // The automatic choice is reported as type 1, and the working mapping drops its entry for
        // the core.
        QCOMPARE(rig.host.types, (QList<std::pair<QString, int>>{{"pad:1", 1}}));
        QVERIFY(rig.state->workingMapping().controllerTypes.isEmpty());
        QCOMPARE(rig.row(1).subtitle, QStringLiteral("Auto (Core default)"));
    }

    void playerAssignments()
    {
        MappingRig rig({desktopPad("1", "Test Pad"), desktopPad("2", "Second")});
        rig.host.players = true;
        // Player 1 is held by the other connected pad and player 3 by one that is not connected.
        // The selected pad has no number.
        rig.inputs.playerAssignments.players = {{1, "pad:2"}, {3, "pad:9"}};
        rig.state->setInputs(rig.inputs);
        // Row 1 is the player row, present because the host now takes assignments.
        rig.selectRow(1);
        rig.button(S::kConfirm);
        QCOMPARE(rig.state->mode(), S::PlayerList);
        QCOMPARE(rig.titles(), (QStringList{"Unassigned", "Player 1", "Player 2", "Player 3", "Player 4"}));
        QCOMPARE(rig.row(1).subtitle, QStringLiteral("Currently Second \u2014 they will swap"));
        QCOMPARE(rig.row(3).subtitle, QStringLiteral("Currently a disconnected controller \u2014 they will swap"));
        // Row 0 is "Unassigned", checked because pad:1 holds no number yet.
        QVERIFY(rig.row(0).checked);
        rig.state->tapRow(1);
        QCOMPARE(rig.host.assignments.size(), 1);
        QCOMPARE(rig.host.assignments.first().playerFor("pad:1"), std::optional<int>(1));
        // The pad that was moved in had no number to hand over, so pad:2 ends up with none.
        QCOMPARE(rig.host.assignments.first().playerFor("pad:2"), std::nullopt);
    }

    void controllersComeAndGo()
    {
        MappingRig rig({desktopPad("1", "One"), desktopPad("2", "Two"), desktopPad("3", "Three")});
        // With three pads the index goes 0, 1, 2 and back to 0; one step left from there gives 2.
        rig.button(S::kRight);
        rig.button(S::kRight);
        rig.button(S::kRight); // wraps
        QCOMPARE(rig.state->selectedDeviceIndex(), 0);
        rig.button(S::kLeft);
        QCOMPARE(rig.state->selectedDeviceIndex(), 2);
        // "Three" stays selected though it moved; gone, the index is clamped.
        rig.inputs.devices = {desktopPad("3", "Three"), desktopPad("1", "One")};
        rig.state->setInputs(rig.inputs);
        QCOMPARE(rig.state->selectedDeviceIndex(), 0);
        // Selects "One" at index 1. When only "Three" is left, that index is past the end and
        // becomes 0.
        rig.button(S::kRight);
        rig.inputs.devices = {desktopPad("3", "Three")};
        rig.state->setInputs(rig.inputs);
        QCOMPARE(rig.state->selectedDeviceIndex(), 0);
        QCOMPARE(rig.row(0).title, QStringLiteral("Three - "));
    }

    // The test mode: open from its row, the readout, only a 4 s B-hold or back leaves.
    void testPanelReadoutAndExitHold()
    {
        MappingRig rig;
        rig.selectRow(rig.state->testRow());
        rig.button(S::kConfirm);
        QCOMPARE(rig.state->mode(), S::Test);
        ControllerTestPanelState *panel = rig.state->testPanel();
        QCOMPARE(panel->controllerName(), QStringLiteral("Test Pad"));
        QCOMPARE(panel->portTag(), QStringLiteral("Unassigned"));
        QCOMPARE(panel->leftValues(), QStringLiteral("0.00/0.00"));
        QCOMPARE(panel->l2Bar(), QStringLiteral(".........."));
        QCOMPARE(panel->lastButton(), QStringList{"No button pressed yet."});
        QCOMPARE(panel->dpadText(), QStringLiteral("reported as buttons"));
        rig.pads.axis("1", GamepadAxis::LeftTrigger, 0.25);
        rig.pads.axis("1", GamepadAxis::LeftStickX, 1.7);
        // Axis values are checked after the clock has moved on, while the button lines further
        // down are checked right after the event.
        rig.clock->advance(40);
        // 0.25 of ten cells is 2.5, which rounds up to three.
        QCOMPARE(panel->l2Bar(), QStringLiteral("###......."));
        QCOMPARE(panel->leftValues(), QStringLiteral("1.70/0.00"));
        // The dot is placed between 0 and 1, with the centre at 0.5. The reading 1.70 is held to
        // the edge here, though the text shows it unchanged.
        QCOMPARE(panel->leftDot(), QPointF(1, 0.5));
        rig.pads.press("1", GamepadButton::X);
        rig.pads.press("1", GamepadButton::Y);
        // The newest press is shown. Releasing Y brings back X, which is still held, and releasing
        // X leaves nothing to show.
        QCOMPARE(panel->lastButton(), QStringList{"key (y)"});
        rig.pads.press("1", GamepadButton::Y, false);
        QCOMPARE(panel->lastButton(), QStringList{"key (x)"});
        rig.pads.press("1", GamepadButton::X, false);
        QCOMPARE(panel->lastButton(), QStringList{"No button pressed yet."});
        // Other buttons, the D-pad included, never leave.
        for (int id : {0, 4, 5, 6, 7, 3})
            rig.button(id);
        QCOMPARE(rig.state->mode(), S::Test);
        // B held 3.9 s and let go: back to the hint; held 4 s: the panel closes.
        rig.state->handleButton(S::kBack, true);
        rig.clock->advance(3900);
        // 3900 of 4000 ms is 0.975 of the hold.
        QVERIFY(panel->exitProgress() > 0.9);
        QCOMPARE(panel->footer(), QStringLiteral("Keep holding B to go back..."));
        rig.state->handleButton(S::kBack, false);
        // Letting go clears the progress, so short holds do not add up and the next one needs the
        // full 4000 ms.
        QCOMPARE(panel->exitProgress(), 0.0);
        QCOMPARE(panel->footer(), QStringLiteral("Hold B to go back      [ unsupported: paddle / lightgun ]"));
        QCOMPARE(rig.state->mode(), S::Test);
        rig.state->handleButton(S::kBack, true);
        rig.clock->advance(4000);
        QCOMPARE(rig.state->mode(), S::Main);
        // Leaving puts the selection back on the test row, so one confirmation opens the panel
        // again.
        QCOMPARE(rig.state->selectedRow(), rig.state->testRow());
        // Back leaves at once.
        rig.button(S::kConfirm);
        // True means that an inner mode was left and the page itself stays open.
        QVERIFY(rig.state->handleBack());
        QCOMPARE(rig.state->mode(), S::Main);
    }

    void triggerBars_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("bar");
        // The value times ten is rounded to whole cells: 2.5 becomes 3, while 2.4 in the next row
        // becomes 2.
        QTest::newRow("0.25 rounds away from zero") << 0.25 << "###.......";
        QTest::newRow("0.24") << 0.24 << "##........";
        QTest::newRow("full") << 1.0 << "##########";
        // Values above 1 fill all ten cells and values below 0 fill none, so the bar keeps its
        // length.
        QTest::newRow("over") << 3.0 << "##########";
        QTest::newRow("below zero") << -0.5 << "..........";
    }
    void triggerBars()
    {
        QFETCH(double, value);
        QFETCH(QString, bar);
        TriggerChannel channel;
        channel.value = value;
        QCOMPARE(ControllerTestPanelState::triggerBar(channel), bar);
    }

    void lastButtonLines_data()
    {
        QTest::addColumn<QVariantMap>("channel");
        QTest::addColumn<QStringList>("lines");
        // The first line joins the key code and raw name, the second the button label and its
        // description.
        QTest::newRow("code and name") << QVariantMap{{"code", 1000}, {"raw", "a"}, {"pad", "B"}, {"desc", "Jump"}}
                                       << QStringList{"key 1000 (a)", "Button B (Jump)"};
        // Without a code or a raw name the first line is left out and not shown empty.
        QTest::newRow("label only") << QVariantMap{{"pad", "Start"}} << QStringList{"Button Start"};
        QTest::newRow("description only") << QVariantMap{{"desc", "Fire"}} << QStringList{"(Fire)"};
        QTest::newRow("nothing") << QVariantMap{} << QStringList{"No button pressed yet."};
    }
    void lastButtonLines()
    {
        QFETCH(QVariantMap, channel);
        QFETCH(QStringList, lines);
        ButtonChannel b;
        // Pressed even in the "nothing" row, so the placeholder there comes from the missing names
        // and not from a release.
        b.pressed = true;
        b.rawName = channel.value("raw").toString();
        // Set only when the row has the key, so that a missing code stays unset and is not read as
        // 0.
        if (channel.contains("code"))
            b.keyCode = channel.value("code").toInt();
        if (channel.contains("pad"))
            b.retroPad = channel.value("pad").toString();
        if (channel.contains("desc"))
            b.description = channel.value("desc").toString();
        QCOMPARE(ControllerTestPanelState::lastButtonLines(b), lines);
    }
};

TARVO_TEST_MAIN(TestControllerMappingScreen)
#include "test_controller_mapping_screen.moc"
