// The emulator page player's screen over a stand-in page: its take-over and
// its release, the in-game menu (entries, keys, actions), the back order, the
// start-and-select hold, the routing of desktop gamepad buttons, the page's
// controller settings, the emulator settings panel and its picker, the exit
// through the session, and the page's origin rules for scripts and
// certificates.
#include "ui/screens/games/game_emulator_screen_model.h"

#include "data/games/emulator/emulator_page_session.h"
#include "data/games/game_cores.h"
#include "data/games/games_source.h"
#include "util/focus/gamepad/gamepad_types.h"

#include <server_core/api/games_api.h>

#include "await_task.h"
#include "emulator_stand_in_page.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_games_plugin.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::games;
using namespace tarvo::test;

using Layer = GameEmulatorScreenModel::Layer;
using Pad = GameEmulatorScreenModel::Pad;

// Every test builds a Screen, which signs in to a fake server, starts the model and attaches a
// page that records the calls made to it. Input enters through menu presses, desktop pad events or
// page messages; results are read from the model's layer, the recorded page calls, the uploads and
// the log. Time moves when the test advances the fake clock, while server and page answers need
// the event loop, hence the waiting checks.
class TestGameEmulatorScreen : public QObject {
    Q_OBJECT

private slots:
    void takeOverAndRelease();
    void serverWithoutGames();
    void menuEntries_data();
    void menuEntries();
    void menuKeys();
    void backOrder_data();
    void backOrder();
    void holdGesture();
    void desktopPadRouting();
    void controllerSettings_data();
    void controllerSettings();
    void settingsPanel();
    void settingsPanelWithoutOptions();
    void picker();
    void exitStoresThenLeaves_data();
    void exitStoresThenLeaves();
    void saveAndExitWithoutState();
    void scriptsRunOnlyOnThePageOrigin_data();
    void scriptsRunOnlyOnThePageOrigin();
    void certificates_data();
    void certificates();
};

namespace {

class ScriptedPads : public GamepadEventSource {
public:
    // All events come from one pad with the id "7", which is the id the page calls are expected to
    // carry.
    void send(GamepadButton button, bool down) { emit gamepadEvent(GamepadEvent::buttonEvent("7", button, down)); }
};

// What the screen took over and let go of, in order.
class RecordedTakeover : public GamePlayTakeover {
public:
    // The log belongs to the Screen and is held by reference, so this object must be gone before
    // the log is. Destroying the model first sees to that.
    explicit RecordedTakeover(QStringList &log) : m_log(log) { m_log << "take over"; }
    // Logged on destruction, which makes it possible to tell an early, single release from the
    // final one.
    ~RecordedTakeover() override { m_log << "release all"; }
    void restoreSystemUi() override { m_log << "restore system ui"; }
    void releaseScreensaver() override { m_log << "release screensaver"; }
    void releaseArtwork() override { m_log << "release artwork"; }

private:
    QStringList &m_log;
};

// Each option covers a different case: "palette" starts in the middle of three choices, the
// current value of "region" is not among its choices and it has just one, and "turbo" has two
// choices for the tap test.
const char *kOptions = R"([
 {"id": "palette", "label": "Palette", "current": "b",
  "choices": [{"value": "a", "label": "A"}, {"value": "b", "label": "B"}, {"value": "c", "label": "C"}]},
 {"id": "region", "label": "Region", "current": "none", "choices": [{"value": "eu", "label": "Europe"}]},
 {"id": "turbo", "label": "Turbo", "current": "off",
  "choices": [{"value": "off", "label": "Off"}, {"value": "on", "label": "On"}]}])";

// Builds the model with its services and page, and offers short ways to drive it. Several services
// capture this or point at members, so a Screen must not be copied or moved. The constructor
// returns with preparation finished.
struct Screen {
    explicit Screen(bool withGames = true, bool stateStored = false)
        : plugin(host.server)
        , backend(std::make_shared<GameBackendDecision>(nullptr, QString(), QString()))
        , clock(std::make_shared<FakeClock>())
        , services(nullptr)
    {
        // The state must be on the server before the model starts, since the model looks for it
        // while preparing or later. The name joins core and game id: "nes" and "g1" give
        // "ejs-nes-g1".
        if (stateStored)
            awaitTask(host.client->gamesApi().putSave("ejs-nes-g1", QByteArray("\x01\x02", 2), "state"));
        GamesApi *api = &host.client->gamesApi();
        // The inner shared pointer is empty, so the outer one points at the API without owning it,
        // and dropping the source does not delete the client's object. Without games the source
        // function stays unset.
        if (withGames)
            services.source = [api] { return std::make_shared<GamesSource>(std::shared_ptr<GamesApi>(std::shared_ptr<GamesApi>(), api)); };
        services.backend = backend;
        services.clock = clock;
        services.showMessage = [this](const QString &text) { messages << text; };
        // The pause callback is kept so that a test can act as another player taking the audio.
        services.takeOverForGame = [this](std::function<void()> pause) {
            pauseForAudio = std::move(pause);
            return std::make_unique<RecordedTakeover>(log);
        };
        services.gamepads = &pads;
        services.confirmedCertificate = [this](const QUrl &, const QByteArray &der) { return der == confirmedDer; };
        model = std::make_unique<GameEmulatorScreenModel>(&services);
        // The model is also the connection's context, so the connection ends with it.
        QObject::connect(model.get(), &GameEmulatorScreenModel::leave, model.get(), [this] { log << "leave"; });
        model->start({{"libraryId", QString::fromLatin1(FakeGamesPlugin::kLibraryId)},
                      {"gameId", "g1"},
                      {"core", "nes"},
                      {"name", "Pixel Quest"}});
        // playerUrl is needed for the page below, so preparation has to end first. The wait runs
        // the event loop; a timeout stops the whole run, because no test could go on from here.
        if (!QTest::qWaitFor([this] { return !model->preparing(); }, 20000))
            qFatal("the screen did not prepare");
        if (withGames) {
            page = std::make_unique<StandInPage>(model->playerUrl());
            // The page hands out its options as JSON text, so that text must become a JavaScript
            // string literal. Wrapping it in a one-element array lets the JSON writer do the
            // quoting: ["..."] loses its first and last character and leaves "...".
            page->evaluate(QStringLiteral("window.velkoraGetOptions = function () { return %1; };")
                               .arg(QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(kOptions)})
                                                          .toJson(QJsonDocument::Compact))
                                        .mid(1)
                                        .chopped(1)));
            // Attached last, when the options function is already in place. The model gets a plain
            // pointer; the page stays owned by the Screen.
            model->attachPage(page.get());
        }
    }
    // Members are destroyed in reverse order, so page would go before model and leave the model
    // with a dangling pointer. Resetting the model first avoids this, and also keeps the log and
    // the pads alive while it lets go of them.
    ~Screen() { model.reset(); }

    void ready()
    {
        // The message is given as coming from the player's own URL, in the argument list form the
        // session takes.
        model->session()->handlePageMessage(model->playerUrl(), {QVariantMap{{"type", "velkora-ready"}}});
    }
    // The page's calls since the last look.
    QStringList calls()
    {
        const QStringList all = page->calls();
        const QStringList fresh = all.mid(seen);
        // Moving the mark on means each call is reported once. Tests also use calls() for its
        // effect alone, to drop what a setup step produced.
        seen = int(all.size());
        return fresh;
    }
    QStringList labels() const
    {
        QStringList out;
        for (const QVariant &row : model->menuRows())
            out << row.toMap().value("label").toString();
        return out;
    }
    // Sends the press without a release; tests that need the release send it themselves.
    void press(Pad button) { model->press(button, true); }
    void openSettings()
    {
        model->openMenu();
        pressUntil(Layer::Settings, "Emulator settings");
    }
    // Selects the menu row of that label and confirms it; waits for the layer.
    void pressUntil(Layer layer, const QString &label)
    {
        // Rows are found by label because their positions shift: Load state, when offered, moves
        // the rows after it down by one.
        const int row = int(labels().indexOf(label));
        if (row < 0)
            qFatal("no menu row %s", qPrintable(label));
        // Going down reaches every row from any start, since the selection wraps from the last row
        // to the first.
        while (model->menuIndex() != row)
            press(Pad::Down);
        press(Pad::Confirm);
        // Some layers open after the page has answered, so the layer is awaited rather than read
        // at once.
        if (!QTest::qWaitFor([this, layer] { return model->layer() == layer; }, 20000))
            qFatal("the layer %d did not open", int(layer));
    }
    QStringList uploads() const
    {
        QStringList out;
        // Each upload becomes its last path part and its kind, such as "ejs-nes-g1|state", in the
        // order of the requests.
        for (const FakeRequest &r : host.requests(QStringLiteral("/Saves/"), "PUT"))
            out << r.path.section(QLatin1Char('/'), -1) + QLatin1Char('|')
                    + r.queryValue(QStringLiteral("kind")).value_or(QString());
        return out;
    }

    // The order of the members matters: plugin is constructed from host.server, so host has to be
    // declared before it.
    SignedInFakeServer host{FakeFlavour::jellyfin};
    FakeGamesPlugin plugin;
    std::shared_ptr<GameBackendDecision> backend;
    std::shared_ptr<FakeClock> clock;
    GamesScreenServices services;
    ScriptedPads pads;
    QStringList log;
    QStringList messages;
    // The certificate callback accepts these bytes and no others.
    QByteArray confirmedDer = "confirmed";
    std::function<void()> pauseForAudio;
    std::unique_ptr<GameEmulatorScreenModel> model;
    std::unique_ptr<StandInPage> page;
    int seen = 0;
};

// The main menu when no state is stored; the data function below adds Load state to it.
const QStringList kMenu{"Resume", "Save state", "Restart", "Fast-forward", "Controller settings",
                        "Emulator settings", "Exit"};

} // namespace

void TestGameEmulatorScreen::takeOverAndRelease()
{
    // Held by pointer for the whole test; the model alone is reset below, so the log and the pads
    // can still be read afterwards.
    auto screen = std::make_unique<Screen>();
    QCOMPARE(screen->log, QStringList{"take over"});
    QCOMPARE(screen->pads.subscriberCount(), 1);
    // Another player taking the audio pauses the game without opening the menu.
    screen->pauseForAudio();
    // The pause reaches the page although the layer stays Playing, so the layer does not tell
    // whether the game runs.
    QCOMPARE(screen->calls(), QStringList{"velkoraPause[true]"});
    QCOMPARE(screen->model->layer(), Layer::Playing);
    screen->model.reset();
    QCOMPARE(screen->pads.subscriberCount(), 0);
    // Dropping the model without an exit logs just the final release. The single steps belong to
    // the exit path.
    QCOMPARE(screen->log, (QStringList{"take over", "release all"}));
}

void TestGameEmulatorScreen::serverWithoutGames()
{
    // No page is attached in this case, so the helpers that read page calls must not be used here.
    Screen screen(false);
    QCOMPARE(screen.model->fatalError(), QStringLiteral("This server does not support games."));
    // The artwork comes back at once; the menu's Exit leaves without asking.
    QCOMPARE(screen.log, (QStringList{"take over", "release artwork"}));
    screen.model->openMenu();
    QCOMPARE(screen.model->layer(), Layer::Menu);
    // One activation is enough, because no confirmation layer opens when there is no game to lose.
    screen.model->activateMenuRow(int(screen.labels().indexOf("Exit")));
    QTRY_VERIFY_WITH_TIMEOUT(screen.log.contains("leave"), 20000);
    // The first two entries were checked above and are skipped. What follows is the order of
    // leaving.
    QCOMPARE(screen.log.mid(2), (QStringList{"restore system ui", "release screensaver", "leave"}));
}

void TestGameEmulatorScreen::menuEntries_data()
{
    QTest::addColumn<bool>("stateStored");
    QTest::addColumn<QStringList>("labels");
    QStringList withLoad = kMenu;
    // Index 2 places it right after Save state.
    withLoad.insert(2, "Load state");
    QTest::newRow("no state") << false << kMenu;
    QTest::newRow("a stored state offers Load state") << true << withLoad;
}

void TestGameEmulatorScreen::menuEntries()
{
    QFETCH(bool, stateStored);
    QFETCH(QStringList, labels);
    Screen screen(true, stateStored);
    screen.model->openMenu();
    QCOMPARE(screen.labels(), labels);
    QCOMPARE(screen.model->title(), QStringLiteral("Pixel Quest"));
    // Exit is the last row and carries the warning mark.
    const QVariantMap exit = screen.model->menuRows().constLast().toMap();
    QVERIFY(exit.value("warning").toBool());
    screen.pressUntil(Layer::ExitConfirm, "Exit");
    QCOMPARE(screen.labels(), (QStringList{"Back", "Save & exit", "Exit"}));
    // The confirmation starts on Back, so a second press of Confirm returns to the menu instead of
    // ending the game.
    QCOMPARE(screen.model->menuIndex(), 0);
    screen.press(Pad::Confirm);
    QCOMPARE(screen.model->layer(), Layer::Menu);
    QCOMPARE(screen.labels(), labels);
}

void TestGameEmulatorScreen::menuKeys()
{
    // A stored state is needed for the Load state row used further down.
    Screen screen(true, true);
    screen.model->openMenu();
    QCOMPARE(screen.calls(), QStringList{"velkoraPause[true]"});
    // Up on the first row selects the last; down on the last the first.
    screen.press(Pad::Up);
    // With the stored state there are eight rows, so Up from row 0 lands on row 7.
    QCOMPARE(screen.model->menuIndex(), int(screen.labels().size()) - 1);
    screen.press(Pad::Down);
    QCOMPARE(screen.model->menuIndex(), 0);
    // Left, right, start and select do nothing in the menu.
    for (Pad ignored : {Pad::Left, Pad::Right, Pad::Start, Pad::Select, Pad::Other})
        screen.press(ignored);
    QCOMPARE(screen.model->menuIndex(), 0);
    // The loop above sends presses alone; start and select are let go here so that the pair is not
    // left held for the rest of the test.
    screen.model->press(Pad::Start, false);
    screen.model->press(Pad::Select, false);

    // Fast-forward keeps the menu open; its value follows.
    const int ff = int(screen.labels().indexOf("Fast-forward"));
    screen.model->activateMenuRow(ff);
    QCOMPARE(screen.model->menuRows().at(ff).toMap().value("value").toString(), QStringLiteral("On"));
    screen.model->activateMenuRow(ff);
    QCOMPARE(screen.model->menuRows().at(ff).toMap().value("value").toString(), QStringLiteral("Off"));
    QCOMPARE(screen.model->layer(), Layer::Menu);
    // There is no velkoraPause call in between: the game stays paused while the speed is switched.
    QCOMPARE(screen.calls(), (QStringList{"velkoraFastForward[true]", "velkoraFastForward[false]"}));

    // Load state sends the stored bytes as Base64, then resumes.
    screen.model->activateMenuRow(int(screen.labels().indexOf("Load state")));
    QTRY_COMPARE_WITH_TIMEOUT(screen.model->layer(), Layer::Playing, 20000);
    // "AQI=" is Base64 for the stored bytes 01 02. The state goes to the page before the game
    // resumes.
    QCOMPARE(screen.calls(), (QStringList{"velkoraLoadState[\"AQI=\"]", "velkoraPause[false]"}));

    // Restart, then resume.
    screen.model->openMenu();
    screen.model->activateMenuRow(int(screen.labels().indexOf("Restart")));
    // Restart needs no answer from the server or the page, so the layer is already Playing when
    // the call returns.
    QCOMPARE(screen.model->layer(), Layer::Playing);
    QCOMPARE(screen.calls(), (QStringList{"velkoraPause[true]", "velkoraRestart[]", "velkoraPause[false]"}));

    // Save state before the page is ready stores nothing and says nothing.
    screen.model->openMenu();
    screen.model->activateMenuRow(int(screen.labels().indexOf("Save state")));
    // The menu closes even when nothing could be saved, and it does so after a wait, not within
    // the call.
    QTRY_COMPARE_WITH_TIMEOUT(screen.model->layer(), Layer::Playing, 20000);
    QVERIFY(screen.messages.isEmpty());
    // A state that is no Base64 says so.
    screen.ready();
    // The page accepts any text as its state; "***" cannot be decoded and so takes the failure
    // path.
    screen.page->evaluate("window.state = '***';");
    screen.model->openMenu();
    screen.model->activateMenuRow(int(screen.labels().indexOf("Save state")));
    QTRY_COMPARE_WITH_TIMEOUT(screen.messages, QStringList{"Could not save state."}, 20000);
    // Waited for separately, since the message may appear before the menu has closed.
    QTRY_COMPARE(screen.model->layer(), Layer::Playing);
    // Cancel closes the menu with resume.
    screen.model->openMenu();
    // Drops the calls of the steps above, the pause of this opening included, so that the resume
    // is checked on its own.
    screen.calls();
    screen.press(Pad::Cancel);
    QCOMPARE(screen.model->layer(), Layer::Playing);
    QCOMPARE(screen.calls(), QStringList{"velkoraPause[false]"});
}

void TestGameEmulatorScreen::backOrder_data()
{
    // "from" names the layer to start in, "after" is the layer expected as an int, and "calls"
    // holds what the page must hear from the back request alone.
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("after");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("playing opens the menu") << "playing" << int(Layer::Menu) << QStringList{"velkoraPause[true]"};
    QTest::newRow("the menu resumes") << "menu" << int(Layer::Playing) << QStringList{"velkoraPause[false]"};
    // Going from one paused layer to another sends the page nothing: the game is already paused.
    QTest::newRow("the exit confirmation returns to the menu") << "confirm" << int(Layer::Menu) << QStringList{};
    QTest::newRow("the settings return to the menu") << "settings" << int(Layer::Menu) << QStringList{};
    QTest::newRow("the picker returns to the settings") << "picker" << int(Layer::Settings) << QStringList{};
    // The layer does not change here. The page gets BACK as a press with null in place of a pad,
    // and reports by message when its settings close.
    QTest::newRow("the page's controller settings hear BACK")
        << "controls" << int(Layer::Controls) << QStringList{"velkoraControlInput[\"BACK\",true,null]"};
}

void TestGameEmulatorScreen::backOrder()
{
    QFETCH(QString, from);
    QFETCH(int, after);
    QFETCH(QStringList, calls);
    Screen screen;
    // Every other starting layer is reached through the menu.
    if (from != "playing")
        screen.model->openMenu();
    if (from == "confirm")
        screen.pressUntil(Layer::ExitConfirm, "Exit");
    if (from == "settings" || from == "picker")
        screen.pressUntil(Layer::Settings, "Emulator settings");
    if (from == "picker") {
        // The panel opens on row 0, "palette", whose three choices allow a picker.
        screen.press(Pad::Confirm);
        QCOMPARE(screen.model->layer(), Layer::Picker);
    }
    if (from == "controls")
        screen.pressUntil(Layer::Controls, "Controller settings");
    screen.calls();
    screen.model->backRequested();
    QCOMPARE(int(screen.model->layer()), after);
    QCOMPARE(screen.calls(), calls);
    // The page's menu request is a back request too.
    if (from == "playing") {
        // The menu is open from the request above. This one closes it, so the page's message finds
        // the game playing and opens the menu again.
        screen.model->backRequested();
        screen.model->session()->handlePageMessage(screen.model->playerUrl(), {QVariantMap{{"type", "velkora-menu-request"}}});
        QCOMPARE(screen.model->layer(), Layer::Menu);
    }
}

void TestGameEmulatorScreen::holdGesture()
{
    Screen screen;
    // Start, then select, held: the indicator shows, select is not sent.
    screen.pads.send(GamepadButton::Start, true);
    // GamepadButton::Back is the select button of the pair.
    screen.pads.send(GamepadButton::Back, true);
    QVERIFY(screen.model->comboActive());
    // Start was pressed alone and had already gone to the page. Select completed the pair and is
    // held back.
    QCOMPARE(screen.calls(), QStringList{"velkoraGamepadInput[\"START\",true,{\"id\":\"7\",\"name\":\"Controller\"}]"});
    screen.clock->advance(4000);
    // Further events while both stay held do not restart the timer.
    screen.pads.send(GamepadButton::Back, true);
    // 4000 + 999 is 4999, one short of the 5000 the hold needs. Had the repeated press restarted
    // the timer, the next step would not open the menu.
    screen.clock->advance(999);
    QCOMPARE(screen.model->layer(), Layer::Playing);
    screen.clock->advance(1);
    QCOMPARE(screen.model->layer(), Layer::Menu);
    QVERIFY(!screen.model->comboActive());
    // The pause is the one new call: select was not passed on later either.
    QCOMPARE(screen.calls(), QStringList{"velkoraPause[true]"});
    screen.press(Pad::Cancel);
    // Both buttons are let go, so the second half starts with no pair held.
    screen.pads.send(GamepadButton::Start, false);
    screen.pads.send(GamepadButton::Back, false);

    // Letting go before 5 seconds opens nothing.
    screen.pads.send(GamepadButton::Start, true);
    screen.pads.send(GamepadButton::Back, true);
    screen.clock->advance(4000);
    screen.pads.send(GamepadButton::Start, false);
    QVERIFY(!screen.model->comboActive());
    // 9000 have passed since the pair was pressed, so a timer that was still running would have
    // opened the menu by now.
    screen.clock->advance(5000);
    QCOMPARE(screen.model->layer(), Layer::Playing);
}

void TestGameEmulatorScreen::desktopPadRouting()
{
    Screen screen;
    // The end of each expected call: the pad's id and name as the page receives them.
    const QString pad = QStringLiteral(",{\"id\":\"7\",\"name\":\"Controller\"}]");
    // The page's own pad messages count until a desktop pad acts.
    screen.model->session()->handlePageMessage(screen.model->playerUrl(),
                                               {QVariantMap{{"type", "gamepad"}, {"index", 9}, {"pressed", true}}});
    // The release follows, so no page button is left held when the desktop pad takes over.
    screen.model->session()->handlePageMessage(screen.model->playerUrl(),
                                               {QVariantMap{{"type", "gamepad"}, {"index", 9}, {"pressed", false}}});
    QCOMPARE(screen.model->layer(), Layer::Playing);
    QVERIFY(screen.calls().isEmpty()); // page pads never go back to the page
    screen.pads.send(GamepadButton::A, true);
    screen.pads.send(GamepadButton::A, false);
    // The page has its own button names: A arrives as "BUTTON_2", and B below as "BUTTON_1".
    QCOMPARE(screen.calls(), (QStringList{"velkoraGamepadInput[\"BUTTON_2\",true" + pad,
                                          "velkoraGamepadInput[\"BUTTON_2\",false" + pad}));
    // In the menu the desktop pad drives the menu, and nothing reaches the page.
    screen.model->openMenu();
    screen.calls();
    screen.pads.send(GamepadButton::DpadDown, true);
    screen.pads.send(GamepadButton::DpadDown, false);
    // The press moved the selection from row 0 to row 1; the release moved nothing.
    QCOMPARE(screen.model->menuIndex(), 1);
    QVERIFY(screen.calls().isEmpty());
    // Page pad messages are now ignored.
    screen.model->session()->handlePageMessage(screen.model->playerUrl(),
                                               {QVariantMap{{"type", "gamepad"}, {"index", 13}, {"pressed", true}}});
    // The desktop pad has acted, so messages about page pads no longer count. Otherwise one pad
    // seen by both sides would act twice.
    QCOMPARE(screen.model->menuIndex(), 1);
    screen.pads.send(GamepadButton::B, true);
    // B is the cancel button in the menu, so its press closes it and is used up there.
    QCOMPARE(screen.model->layer(), Layer::Playing);
    // Its release comes with the menu closed: the page hears it.
    screen.pads.send(GamepadButton::B, false);
    // The page receives a release without the matching press, because each event is routed by the
    // layer open at that moment.
    QCOMPARE(screen.calls(), (QStringList{"velkoraPause[false]", "velkoraGamepadInput[\"BUTTON_1\",false" + pad}));
}

void TestGameEmulatorScreen::controllerSettings_data()
{
    // "page" holds a script to run before opening, or the word "fail", which makes the page's
    // queries fail. A row with a message expects opening to be refused and leaves "closing" empty.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("closing"); // "poll", "back", "close"
    QTest::addColumn<QString>("message");
    QTest::newRow("closed as the watch sees it") << "" << "poll" << "";
    QTest::newRow("closed by the page with back") << "" << "back" << "";
    QTest::newRow("closed by the page") << "" << "close" << "";
    QTest::newRow("another interface version")
        << "window.velkoraControlsApiVersion = 2;" << "" << "Controller settings need a newer version of the server emulator player.";
    QTest::newRow("no answer") << "fail" << "" << "Could not reach the game to open controller settings.";
}

void TestGameEmulatorScreen::controllerSettings()
{
    QFETCH(QString, page);
    QFETCH(QString, closing);
    QFETCH(QString, message);
    Screen screen;
    if (page == "fail")
        screen.page->failQueries = true;
    else if (!page.isEmpty())
        screen.page->evaluate(page);
    screen.model->openMenu();
    // The row is walked to by hand, since pressUntil stops the run when its layer does not open,
    // and the refused cases never reach Controls.
    const int row = int(screen.labels().indexOf("Controller settings"));
    while (screen.model->menuIndex() != row)
        screen.press(Pad::Down);
    screen.press(Pad::Confirm);
    if (!message.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(screen.messages, QStringList{message}, 20000);
        // A refusal leaves the menu where it was, still usable.
        QCOMPARE(screen.model->layer(), Layer::Menu);
        QVERIFY(!screen.page->calls().contains("open"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(screen.model->layer(), Layer::Controls, 20000);
    screen.calls();
    // Desktop pad buttons go to the page's controller settings as they are.
    screen.pads.send(GamepadButton::A, true);
    // This uses velkoraControlInput, not the velkoraGamepadInput of play, so a button can be set
    // up without acting in the game.
    QCOMPARE(screen.calls(), QStringList{"velkoraControlInput[\"BUTTON_2\",true,{\"id\":\"7\",\"name\":\"Controller\"}]"});
    if (closing == "poll") {
        // The watch asks the page every 400. This first round finds the settings still open and
        // must change nothing.
        screen.clock->advance(400);
        // Lets an answer already queued in the event loop arrive before the layer is checked.
        QTest::qWait(0);
        QCOMPARE(screen.model->layer(), Layer::Controls);
        screen.page->evaluate("window.velkoraControlsOpen = function () { return false; };");
        screen.clock->advance(400);
        QTRY_COMPARE_WITH_TIMEOUT(screen.model->layer(), Layer::Playing, 20000);
    } else {
        // Without a reason the page means a plain close; "back" asks for the menu instead.
        QVariantMap closed{{"type", "velkora-controls-closed"}};
        if (closing == "back")
            closed.insert("reason", "back");
        screen.model->session()->handlePageMessage(screen.model->playerUrl(), {closed});
    }
    if (closing == "back") {
        QCOMPARE(screen.model->layer(), Layer::Menu);
        // Back to the menu means the game has to be paused again, while the other ways of closing
        // resume play.
        QCOMPARE(screen.calls().constLast(), QStringLiteral("velkoraPause[true]"));
    } else {
        QCOMPARE(screen.model->layer(), Layer::Playing);
        QCOMPARE(screen.calls().constLast(), QStringLiteral("velkoraPause[false]"));
    }
}

void TestGameEmulatorScreen::settingsPanel()
{
    Screen screen;
    screen.openSettings();
    QCOMPARE(screen.model->settingsIndex(), 0);
    QCOMPARE(screen.model->settingsRows().size(), 3);
    // The row shows the label "B", not the option's value "b".
    QCOMPARE(screen.model->settingsRows().at(0).toMap().value("choice").toString(), QStringLiteral("B"));
    // "current" matching no choice selects the first.
    QCOMPARE(screen.model->settingsRows().at(1).toMap().value("choice").toString(), QStringLiteral("Europe"));
    // One ring of the close button and the rows.
    screen.press(Pad::Up);
    // -1 stands for the close button, so the ring runs -1, 0, 1, 2 and back to -1.
    QCOMPARE(screen.model->settingsIndex(), -1);
    screen.press(Pad::Up);
    QCOMPARE(screen.model->settingsIndex(), 2);
    screen.press(Pad::Down);
    QCOMPARE(screen.model->settingsIndex(), -1);
    screen.press(Pad::Down);
    // The selection is back on row 0, and calls from opening the panel are dropped before the
    // option changes are counted.
    screen.calls();
    // Left and right step without wrapping; each change reaches the page once.
    screen.press(Pad::Right);
    // The first press goes from B to C; this one is at the end and changes nothing.
    screen.press(Pad::Right);
    QCOMPARE(screen.model->settingsRows().at(0).toMap().value("choice").toString(), QStringLiteral("C"));
    QVERIFY(screen.model->settingsRows().at(0).toMap().value("atLast").toBool());
    screen.press(Pad::Left);
    screen.press(Pad::Left);
    screen.press(Pad::Left);
    // Five presses give three calls: b to c, c to b, b to a. The press beyond either end is not
    // sent.
    QCOMPARE(screen.calls(), (QStringList{R"(velkoraSetOption["palette","c"])", R"(velkoraSetOption["palette","b"])",
                                          R"(velkoraSetOption["palette","a"])"}));
    // A single choice opens no picker.
    screen.press(Pad::Down);
    screen.press(Pad::Confirm);
    QCOMPARE(screen.model->layer(), Layer::Settings);
    // Cancel returns to the menu, still paused.
    screen.press(Pad::Cancel);
    QCOMPARE(screen.model->layer(), Layer::Menu);
    // Neither the single choice nor the way back to the menu sent the page a call.
    QVERIFY(screen.calls().isEmpty());
}

void TestGameEmulatorScreen::settingsPanelWithoutOptions()
{
    Screen screen;
    // An options document that is an object gives no options.
    screen.page->evaluate("window.velkoraGetOptions = function () { return '{\"id\": \"x\"}'; };");
    screen.openSettings();
    QVERIFY(screen.model->settingsRows().isEmpty());
    // With no rows the ring is the close button alone, so Up and Down stay on -1 and Right has
    // nothing to change.
    QCOMPARE(screen.model->settingsIndex(), -1);
    screen.press(Pad::Up);
    screen.press(Pad::Down);
    screen.press(Pad::Right);
    QCOMPARE(screen.model->settingsIndex(), -1);
    // Confirm on the close button leaves the panel for the menu.
    screen.press(Pad::Confirm);
    QCOMPARE(screen.model->layer(), Layer::Menu);
}

void TestGameEmulatorScreen::picker()
{
    Screen screen;
    screen.openSettings();
    screen.press(Pad::Confirm);
    QCOMPARE(screen.model->layer(), Layer::Picker);
    QCOMPARE(screen.model->pickerTitle(), QStringLiteral("Palette"));
    // It opens on the current choice and wraps.
    QCOMPARE(screen.model->pickerIndex(), 1);
    screen.press(Pad::Down);
    screen.press(Pad::Down);
    // From 1 the highlight goes to 2 and then wraps to 0.
    QCOMPARE(screen.model->pickerIndex(), 0);
    screen.calls();
    // Cancel leaves the option unchanged.
    screen.press(Pad::Cancel);
    QCOMPARE(screen.model->layer(), Layer::Settings);
    QCOMPARE(screen.model->settingsRows().at(0).toMap().value("choice").toString(), QStringLiteral("B"));
    // Moving the highlight sends nothing, so cancelling has nothing to undo.
    QVERIFY(screen.calls().isEmpty());
    // Confirm applies the highlighted choice and returns to the list.
    screen.press(Pad::Confirm);
    screen.press(Pad::Up);
    // The picker opened on B again and Up moved to A, yet the current mark stays on B until the
    // choice is confirmed.
    QVERIFY(screen.model->pickerRows().at(1).toMap().value("current").toBool());
    screen.press(Pad::Confirm);
    QCOMPARE(screen.model->layer(), Layer::Settings);
    QCOMPARE(screen.model->settingsRows().at(0).toMap().value("choice").toString(), QStringLiteral("A"));
    QCOMPARE(screen.calls(), QStringList{R"(velkoraSetOption["palette","a"])"});
    // A tap on a picker row applies it.
    screen.model->tapSettingsRow(2);
    QCOMPARE(screen.model->layer(), Layer::Picker);
    screen.model->tapPickerRow(1);
    // A tap works without moving the selection there first; row 1 of "turbo" is "On".
    QCOMPARE(screen.model->settingsRows().at(2).toMap().value("choice").toString(), QStringLiteral("On"));
    QCOMPARE(screen.calls(), QStringList{R"(velkoraSetOption["turbo","on"])"});
}

void TestGameEmulatorScreen::exitStoresThenLeaves_data()
{
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("saveFirst"); // through Save & exit
    QTest::addColumn<QStringList>("uploads");
    // Uploads are listed in order, so the state has to come before the settings.
    QTest::newRow("exit stores the state, then the settings")
        << true << false << QStringList{"ejs-nes-g1|state", "velkora-global|settings"};
    // Before the ready message there is no game state to trust, so the page's state is left alone
    // even though the test sets one.
    QTest::newRow("exit before ready stores the settings only") << false << false << QStringList{"velkora-global|settings"};
    // The exit does not store the state a second time after Save & exit has done so.
    QTest::newRow("save & exit stores the state once")
        << true << true << QStringList{"ejs-nes-g1|state", "velkora-global|settings"};
}

void TestGameEmulatorScreen::exitStoresThenLeaves()
{
    QFETCH(bool, ready);
    QFETCH(bool, saveFirst);
    QFETCH(QStringList, uploads);
    Screen screen;
    // "AAEC" is Base64 for the bytes 00 01 02, which the server must hold at the end.
    screen.page->evaluate("window.state = 'AAEC'; window.settings = '{\"volume\":1}';");
    if (ready)
        screen.ready();
    // Requests from preparing the screen are dropped, so uploads() sees those of the exit alone.
    screen.host.server.http().clearRequests();
    screen.model->openMenu();
    screen.pressUntil(Layer::ExitConfirm, "Exit");
    // From Back at 0, one step reaches Save & exit and two reach Exit.
    screen.press(Pad::Down);
    if (!saveFirst)
        screen.press(Pad::Down);
    screen.press(Pad::Confirm);
    QTRY_VERIFY_WITH_TIMEOUT(screen.log.contains("leave"), 20000);
    QCOMPARE(screen.uploads(), uploads);
    // The system UI is restored before the screensaver comes back.
    QCOMPARE(screen.log, (QStringList{"take over", "restore system ui", "release screensaver", "leave"}));
    // A second exit does nothing.
    screen.model->backRequested();
    // The confirmation was still open after leaving; back closes it as usual.
    QCOMPARE(screen.model->layer(), Layer::Menu);
    screen.model->activateMenuRow(int(screen.labels().indexOf("Exit")));
    // Row 2 of the confirmation is Exit, so these two calls repeat the whole exit.
    screen.model->activateMenuRow(2);
    // Gives a second upload or leave signal time to show up before the counts are compared.
    QTest::qWait(50);
    QCOMPARE(screen.uploads(), uploads);
    QCOMPARE(screen.log.count("leave"), 1);
    if (ready)
        QCOMPARE(screen.plugin.saves().value("ejs-nes-g1|state"), QByteArray("\x00\x01\x02", 3));
    // The settings are stored as the plain text the page gave; only the state is decoded from
    // Base64.
    QCOMPARE(screen.plugin.saves().value("velkora-global|settings"), QByteArray(R"({"volume":1})"));
}

void TestGameEmulatorScreen::saveAndExitWithoutState()
{
    Screen screen;
    // The page is ready but its state was never set, so there is nothing that could be stored.
    screen.ready();
    screen.model->openMenu();
    screen.pressUntil(Layer::ExitConfirm, "Exit");
    screen.press(Pad::Down);
    screen.press(Pad::Confirm);
    QTRY_COMPARE_WITH_TIMEOUT(screen.messages, QStringList{"Could not save state. Still playing."}, 20000);
    // The confirmation stays open, so the player can still choose a plain Exit or go back.
    QCOMPARE(screen.model->layer(), Layer::ExitConfirm);
    QVERIFY(!screen.log.contains("leave"));
}

void TestGameEmulatorScreen::scriptsRunOnlyOnThePageOrigin_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("runs");
    QTest::newRow("the page's origin") << "" << true;
    QTest::newRow("another host") << "http://127.0.0.2" << false;
    QTest::newRow("another scheme") << "https://127.0.0.1" << false;
}

void TestGameEmulatorScreen::scriptsRunOnlyOnThePageOrigin()
{
    QFETCH(QString, origin);
    QFETCH(bool, runs);
    Screen screen;
    const QUrl page = screen.model->playerUrl();
    // The port is written out so that the text has the same form as a page origin with an explicit
    // port.
    if (origin.isEmpty())
        origin = page.scheme() + "://" + page.host() + ":" + QString::number(page.port());
    else
        origin += ":" + QString::number(page.port());
    // The wrapped script is run against a made-up location object, so the test checks what the
    // guard does and not how it is written.
    QJSEngine js;
    js.evaluate(QStringLiteral("var ran = false; var location = {origin: '%1'};").arg(origin));
    const QJSValue result = js.evaluate(screen.model->onPageOriginOnly("ran = true;"));
    // On a foreign origin the script must end quietly; an error would also leave "ran" false and
    // hide a broken guard.
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    QCOMPARE(js.evaluate("ran").toBool(), runs);
}

void TestGameEmulatorScreen::certificates_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("certificate");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the server's confirmed certificate") << "" << QByteArray("confirmed") << true;
    QTest::newRow("another certificate of the server") << "" << QByteArray("other") << false;
    // The bytes alone are not enough: a confirmed certificate counts just for the server it
    // belongs to.
    QTest::newRow("the confirmed certificate elsewhere") << "127.0.0.2" << QByteArray("confirmed") << false;
}

void TestGameEmulatorScreen::certificates()
{
    QFETCH(QString, host);
    QFETCH(QByteArray, certificate);
    QFETCH(bool, accepted);
    Screen screen;
    QUrl url = screen.model->playerUrl();
    // Scheme, port and path stay as they were, so the host is the one difference.
    if (!host.isEmpty())
        url.setHost(host);
    QCOMPARE(screen.model->acceptsCertificate(url, certificate), accepted);
}

// The moc code included below needs the full class definition above it.
TARVO_TEST_MAIN(TestGameEmulatorScreen)
#include "test_game_emulator_screen.moc"
