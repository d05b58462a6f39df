// A game in the plugin's emulator web page: preparing it against the loopback
// plugin, the page's messages, the calls and queries sent to the page (run on
// a stand-in page in a script engine), and storing the state and settings on
// exit in order, within the time limit, once.
#include "data/games/emulator/emulator_page_session.h"
#include "data/games/game_cores.h"
#include "l10n/app_localizations.h"

#include "await_task.h"
#include "emulator_stand_in_page.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_games_plugin.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QJSEngine>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

#include <stdexcept>

using namespace tarvo;
using namespace tarvo::games;
using namespace tarvo::test;

// Declared before the test data: moc reads raw strings as plain ones.
class TestEmulatorPageSession : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first and runs the slot of the same name once for each
    // row it adds. A renamed test therefore needs its data slot renamed with it. Rows are read
    // back with QFETCH by column name and exact type.
    void preparesScriptsAndAddress_data();
    void preparesScriptsAndAddress();
    void serverWithoutGames();
    void pageFailures_data();
    void pageFailures();
    void pageMessages_data();
    void pageMessages();
    void readyRegistersPads_data();
    void readyRegistersPads();
    void pagePadsIgnoredOnceDesktopPadActed();
    void messageFromAnotherOriginChangesNothing_data();
    void messageFromAnotherOriginChangesNothing();
    void pageCalls_data();
    void pageCalls();
    void queryBodies();
    void openingControls_data();
    void openingControls();
    void openingControlsWithoutPage();
    void options_data();
    void options();
    void exitStores_data();
    void exitStores();
    void exitDropsAnswersOnceThePageLeftItsOrigin();
    void hangingUploadLeavesWithinThreeSeconds();
    void secondExitDoesNothing();
    void sessionGoneDuringUpload();
    void saveStateRules();
    void stateText_data();
    void stateText();
};

namespace {

// Keys are written "<id>|<kind>", the form used both by the plugin's saves() map and by
// Rig::uploads(). The id ejs-nes-g1 joins the core and the game id of Rig::defaultRequest(), so
// changing either there means changing kStateKey too.
const QString kGame = QStringLiteral("g1");
const QString kStateKey = QStringLiteral("ejs-nes-g1|state");
const QString kSettingsKey = QStringLiteral("velkora-global|settings");

// Stored settings with quotes of both kinds, and the script that preloads them.
// (The apostrophe written as \x27.)
const char *kSettingsBlob = "{\"volume\":0.5,\"name\":\"it\x27s \\\"x\\\"\"}";
// The blob appears here as a JavaScript string literal, so its escapes are doubled. The blob's \"
// becomes \\\" in the script, and running the script turns it back into \". The text must match
// the session's script character for character, since preparesScriptsAndAddress() compares it
// whole.
const char *kPreloadScript = "try { localStorage.setItem('ejs-settings', "
                             "\"{\\\"volume\\\":0.5,\\\"name\\\":\\\"it\x27s \\\\\\\"x\\\\\\\"\\\"}\"); } catch (e) {}";

struct Rig {
    // With withApi false the session gets a null games API, which is how a server without games is
    // set up.
    explicit Rig(EmulatorGameRequest request = defaultRequest(), bool withApi = true)
        : plugin(host.server)
        , backend(nullptr, QString(), QString())
        , clock(std::make_shared<FakeClock>())
        , l10n(lookupAppLocalizations(LocaleTag::parse(u"en")))
    {
        // The callback hands out the devices as they are when it is called, so a test can fill
        // rig.devices after building the Rig or even after open().
        session = std::make_unique<EmulatorPageSession>(
            std::move(request), withApi ? &host.client->gamesApi() : nullptr, backend, clock, l10n,
            [this] { return devices; });
    }
    // The smallest request the tests share. Rows that need fresh or hideOnScreenGamepad change a
    // copy before building the Rig, because the constructor moves the request into the session.
    static EmulatorGameRequest defaultRequest()
    {
        EmulatorGameRequest request;
        request.libraryId = QString::fromLatin1(FakeGamesPlugin::kLibraryId);
        request.gameId = kGame;
        request.core = QStringLiteral("nes");
        return request;
    }
    // Puts a save on the plugin through the client's own API and waits for it. Call it before
    // prepare() if the session is to find the save.
    void store(const QString &id, const QString &kind, const QByteArray &bytes)
    {
        awaitTask(host.client->gamesApi().putSave(id, bytes, kind));
    }
    // Prepared, with the stand-in page open at the player's address.
    StandInPage &open()
    {
        // The order matters: the player's address is known only after prepare(), and the page is
        // opened at that address so that its origin matches the session's. A failed preparation
        // ends the run through qFatal, because QVERIFY returns without a value and can't be used
        // in a function returning a reference.
        awaitTask(session->prepare());
        if (session->playerUrl().isEmpty())
            qFatal("the session did not prepare");
        page = std::make_unique<StandInPage>(QUrl(session->playerUrl()));
        session->attachPage(page.get());
        // Forgets the requests made while preparing, so uploads() lists only what the test itself
        // causes.
        host.server.http().clearRequests();
        return *page;
    }
    // Open and ready, with a state on the page, and an exit under way whose
    // state upload the plugin holds back.
    struct HeldExit {
        // Keeps the matching upload waiting on the server until releaseAll() is called.
        std::shared_ptr<FakeHold> held;
        std::unique_ptr<QSignalSpy> finished;
        // The exit still in progress. Tests wait for it with awaitTask(std::move(...)) once they
        // have let the upload go or the time limit pass.
        QCoro::Task<void> exiting;
    };
    HeldExit exitWithStateUploadHeld()
    {
        // Both values must be on the page before exit() asks for them. AAEC is Base64 for the
        // bytes 0, 1, 2.
        open().evaluate("window.state = 'AAEC'; window.settings = '{}';");
        // Without the ready message the exit would skip the state, and no upload would arrive to
        // be held.
        ready();
        // Braced initialisers are evaluated from left to right, so the hold is in place and the
        // spy is listening before exit() starts. In another order the upload could slip through or
        // the finished signal be missed.
        HeldExit exit{host.server.http().hold("PUT", "/Saves/ejs-"),
                      std::make_unique<QSignalSpy>(session.get(), &EmulatorPageSession::finished), session->exit()};
        // Runs the event loop until the upload has reached the server, so callers start from a
        // known point: the state was read and sent, and its answer is outstanding.
        if (!QTest::qWaitFor([&exit] { return exit.held->arrived() == 1; }, 20000))
            qFatal("the state upload did not arrive");
        return exit;
    }
    // The full player address rather than a bare origin. Tests change its host, port or scheme to
    // make a foreign one.
    QUrl origin() const { return QUrl(session->playerUrl()); }
    // Imitates the page's ready message, coming from the page's own address, without running any
    // script.
    void ready() { session->handlePageMessage(origin(), {QVariantMap{{"type", "velkora-ready"}}}); }
    // The save uploads in arrival order, as "<id>|<kind>".
    QStringList uploads() const
    {
        // Takes the last part of the path and the kind from the query:
        // /Velkora/Games/Saves/ejs-nes-g1?kind=state gives "ejs-nes-g1|state". Requests are
        // counted when they arrive, so an upload that the server answers with an error is listed
        // as well.
        QStringList out;
        for (const FakeRequest &r : host.requests(QStringLiteral("/Saves/"), "PUT"))
            out << r.path.section(QLatin1Char('/'), -1) + QLatin1Char('|')
                    + r.queryValue(QStringLiteral("kind")).value_or(QString());
        return out;
    }

    // Members are built in this order and destroyed in reverse. The plugin needs host.server, and
    // the session needs the API, backend, clock, texts and devices above it, so the session has to
    // stay below them.
    SignedInFakeServer host{FakeFlavour::jellyfin};
    FakeGamesPlugin plugin;
    GameBackendDecision backend;
    // Shared with the session, so advancing it here moves the session's time limit without real
    // waiting.
    std::shared_ptr<FakeClock> clock;
    AppLocalizations l10n;
    QVariantList devices;
    std::unique_ptr<EmulatorPageSession> session;
    std::unique_ptr<StandInPage> page;
};

// What the session said, one line per signal.
struct Said {
    // The handlers write into this object but are connected with the session as context, so they
    // end with the session and not with Said. Keep a Said in place for as long as the session may
    // emit.
    explicit Said(EmulatorPageSession &session)
    {
        QObject::connect(&session, &EmulatorPageSession::pagePad, &session,
                         [this](EmulatorPadButton button, bool pressed) {
                             lines << QStringLiteral("pad %1 %2").arg(int(button)).arg(pressed);
                         });
        QObject::connect(&session, &EmulatorPageSession::backRequested, &session, [this] { lines << "back"; });
        QObject::connect(&session, &EmulatorPageSession::controlsClosed, &session,
                         [this](const QString &reason) { lines << "closed " + reason; });
    }
    QStringList lines;
};

// Builds the line that Said records for a pad signal. The two formats have to stay equal, or every
// gamepad row fails.
QString pad(EmulatorPadButton button, bool pressed) { return QStringLiteral("pad %1 %2").arg(int(button)).arg(pressed); }

} // namespace

void TestEmulatorPageSession::preparesScriptsAndAddress_data()
{
    // An id given here is stored with kind "state" before preparing; with an empty text no state
    // is stored.
    QTest::addColumn<QString>("storedUnder"); // "", the current key or the bare game id
    QTest::addColumn<QByteArray>("settings"); // null: none stored
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<bool>("hideGamepad");
    QTest::addColumn<bool>("hasState");
    QTest::addColumn<bool>("pageLoadsState");
    QTest::addColumn<QStringList>("scripts");

    // Taken from the code under test, so these rows check when and in which position the script is
    // added, not its wording.
    const QString hide = emulator_page::hideOnScreenGamepadScript();
    const QString preload = QString::fromUtf8(kPreloadScript);
    const QByteArray blob = kSettingsBlob;
    QTest::newRow("nothing stored, desktop") << "" << QByteArray() << false << true << false << false
                                            << QStringList{hide};
    // Where both scripts apply, the one hiding the gamepad comes first and the settings preload
    // last. The test relies on this when it runs the last script.
    QTest::newRow("state and settings, desktop") << "ejs-nes-g1" << blob << false << true << true << true
                                                << QStringList{hide, preload};
    QTest::newRow("phone keeps the page's gamepad") << "ejs-nes-g1" << blob << false << false << true << true
                                                   << QStringList{preload};
    // QByteArray("") is empty but not null, so the test does store this blob, unlike QByteArray()
    // in the other rows. An empty blob must be treated as if there were no settings.
    QTest::newRow("empty settings blob adds no script") << "" << QByteArray("") << false << false << false
                                                       << false << QStringList{};
    // A fresh start still reports that a state exists, but the address carries no save parameter,
    // so the page begins from the start.
    QTest::newRow("fresh start: state known, not loaded") << "ejs-nes-g1" << QByteArray() << true << true << true
                                                         << false << QStringList{hide};
    // A state stored under the plain game id is found as well, and the page is still given the
    // address of the current key.
    QTest::newRow("state under the bare id counts") << "g1" << QByteArray() << false << true << true << true
                                                   << QStringList{hide};
}

void TestEmulatorPageSession::preparesScriptsAndAddress()
{
    QFETCH(QString, storedUnder);
    QFETCH(QByteArray, settings);
    QFETCH(bool, fresh);
    QFETCH(bool, hideGamepad);
    QFETCH(bool, hasState);
    QFETCH(bool, pageLoadsState);
    QFETCH(QStringList, scripts);

    EmulatorGameRequest request = Rig::defaultRequest();
    request.fresh = fresh;
    request.hideOnScreenGamepad = hideGamepad;
    Rig rig(request);
    // The size is passed explicitly, as the bytes are binary data and not text.
    if (!storedUnder.isEmpty())
        rig.store(storedUnder, "state", QByteArray("\x01\x02\x03", 3));
    // Tests for null and not for empty, so that the row with the empty blob really stores one.
    if (!settings.isNull())
        rig.store("velkora-global", "settings", settings);

    awaitTask(rig.session->prepare());
    QCOMPARE(rig.session->userScripts(), scripts);
    QCOMPARE(rig.session->hasSaveState(), hasState);
    QVERIFY(rig.session->fatalError().isEmpty());
    // The save parameter is itself an address with its own ? and =, encoded inside the player's
    // address. It has to be fully decoded before its path and kind can be compared.
    const QUrlQuery query(QUrl(rig.session->playerUrl()));
    QCOMPARE(QUrl(rig.session->playerUrl()).path(), QStringLiteral("/Velkora/EmulatorJS/player.html"));
    QCOMPARE(query.hasQueryItem("save"), pageLoadsState);
    if (pageLoadsState)
        QVERIFY(query.queryItemValue("save", QUrl::FullyDecoded).contains("/Velkora/Games/Saves/ejs-nes-g1?kind=state"));
    if (storedUnder == kGame) // copied to the current key
        QCOMPARE(rig.plugin.saves().value(kStateKey), QByteArray("\x01\x02\x03", 3));

    // The preload script puts the blob into the page's storage unchanged.
    if (!settings.isEmpty()) {
        // Runs the script in a bare engine with a localStorage that only notes its arguments. The
        // script catches its own errors, so a failing setItem would show up here as stored staying
        // null and the comparisons not matching.
        QJSEngine js;
        js.evaluate("var stored = null; var localStorage = { setItem: function (k, v) { stored = [k, v]; } };");
        js.evaluate(scripts.constLast());
        QCOMPARE(js.evaluate("stored[0]").toString(), QStringLiteral("ejs-settings"));
        QCOMPARE(js.evaluate("stored[1]").toString(), QString::fromUtf8(settings));
    }
}

void TestEmulatorPageSession::serverWithoutGames()
{
    // prepare() does not throw when there is no API. It ends normally, leaves the address empty
    // and sets the message to show.
    Rig rig(Rig::defaultRequest(), false);
    awaitTask(rig.session->prepare());
    QCOMPARE(rig.session->fatalError(), QStringLiteral("This server does not support games."));
    QVERIFY(rig.session->playerUrl().isEmpty());
    // The first fatal error wins, even over a direct call to the setter.
    rig.session->setFatalError("later");
    QCOMPARE(rig.session->fatalError(), QStringLiteral("This server does not support games."));
}

void TestEmulatorPageSession::pageFailures_data()
{
    QTest::addColumn<QString>("failure");
    // The HTTP status for "http" and the second argument of rendererGone() for the process rows.
    // The "load" row does not use it.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    const QString crashed = "The emulator stopped unexpectedly. This game may be too demanding for this device.";
    const QString memory = "The emulator ran out of memory on this device. Try a less demanding system, or close "
                           "other apps and retry.";
    QTest::newRow("load error") << "load" << 0 << "Could not load the emulator. (Connection refused)";
    QTest::newRow("404 page") << "http" << 404 << "Could not load the emulator. (HTTP 404)";
    // Only killed together with 9 gives the out-of-memory text. The next two rows change one half
    // each: killed with 15, and 9 without killed, and both get the general message.
    QTest::newRow("killed with 9") << "killed" << 9 << memory;
    QTest::newRow("killed otherwise") << "killed" << 15 << crashed;
    QTest::newRow("crashed") << "crashed" << 9 << crashed;
}

void TestEmulatorPageSession::pageFailures()
{
    QFETCH(QString, failure);
    QFETCH(int, value);
    QFETCH(QString, shown);
    Rig rig;
    rig.open();
    // Created after open(), so that changes signalled while preparing are not counted.
    QSignalSpy changed(rig.session.get(), &EmulatorPageSession::changed);
    if (failure == "load")
        rig.session->mainFrameLoadFailed("Connection refused");
    else if (failure == "http")
        rig.session->mainFrameHttpError(value);
    else
        rig.session->rendererGone(failure == "killed", value);
    QCOMPARE(rig.session->fatalError(), shown);
    QCOMPARE(changed.count(), 1);
    // The first message stays.
    rig.session->mainFrameHttpError(500);
    // Killed with 9 would give the memory text if it were accepted, so this also shows that a
    // different kind of failure can't replace the first message or signal another change.
    rig.session->rendererGone(true, 9);
    QCOMPARE(rig.session->fatalError(), shown);
    QCOMPARE(changed.count(), 1);
}

void TestEmulatorPageSession::pageMessages_data()
{
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("warning"); // empty: nothing logged

    // Wraps the fields as the single argument of a page message. Rows testing other argument
    // shapes build their list by hand.
    auto msg = [](QVariantMap fields) { return QVariantList{fields}; };
    using B = EmulatorPadButton;
    QTest::newRow("index 9 is start") << msg({{"type", "gamepad"}, {"index", 9}, {"pressed", true}})
                                      << QStringList{pad(B::start, true)} << "";
    // Indexes 0 to 15 have buttons of their own, and 16 is the first one past them. It is given as
    // a double, which must be read like a whole number.
    QTest::newRow("index 16 is other") << msg({{"type", "gamepad"}, {"index", 16.0}, {"pressed", false}})
                                       << QStringList{pad(B::other, false)} << "";
    QTest::newRow("index 0 is confirm") << msg({{"type", "gamepad"}, {"index", 0}, {"pressed", true}})
                                        << QStringList{pad(B::confirm, true)} << "";
    QTest::newRow("index 15 is right") << msg({{"type", "gamepad"}, {"index", 15}, {"pressed", true}})
                                       << QStringList{pad(B::right, true)} << "";
    // Indexes outside the range, or not given as a number, still count as a press of "other". They
    // are not dropped, and the text "9" in the next row is not turned into start.
    QTest::newRow("negative index is other") << msg({{"type", "gamepad"}, {"index", -1}, {"pressed", true}})
                                             << QStringList{pad(B::other, true)} << "";
    QTest::newRow("index as text is other") << msg({{"type", "gamepad"}, {"index", "9"}, {"pressed", true}})
                                            << QStringList{pad(B::other, true)} << "";
    QTest::newRow("menu request asks to go back") << msg({{"type", "velkora-menu-request"}})
                                                  << QStringList{"back"} << "";
    // A missing reason is read as "close", so listeners of controlsClosed always get a text here.
    QTest::newRow("controls closed without reason") << msg({{"type", "velkora-controls-closed"}})
                                                    << QStringList{"closed close"} << "";
    QTest::newRow("controls closed by back") << msg({{"type", "velkora-controls-closed"}, {"reason", "back"}})
                                             << QStringList{"closed back"} << "";
    // Two missing functions are accepted silently, this one and emu.changeSettingOption. A gap
    // with another name, such as emu.pause below, is logged with that name.
    QTest::newRow("missing game manager is tolerated")
        << msg({{"type", "velkora-emulator-contract-violation"}, {"missing", "emu.gameManager"}}) << QStringList{}
        << "";
    QTest::newRow("missing setting option is tolerated")
        << msg({{"type", "velkora-emulator-contract-violation"}, {"missing", "emu.changeSettingOption"}})
        << QStringList{} << "";
    QTest::newRow("other contract gap is logged")
        << msg({{"type", "velkora-emulator-contract-violation"}, {"missing", "emu.pause"}}) << QStringList{}
        << "[GameEmulatorScreen] EmulatorJS contract violation: missing emu.pause";
    QTest::newRow("unknown type is logged") << msg({{"type", "velkora-surprise"}}) << QStringList{}
                                            << "[GameEmulatorScreen] unhandled player message: velkora-surprise";
    // Malformed messages from here on are dropped without a signal or a warning: no argument,
    // plain text, a list around the object, or a type that is not text.
    QTest::newRow("no arguments") << QVariantList{} << QStringList{} << "";
    QTest::newRow("not an object") << QVariantList{QStringLiteral("velkora-menu-request")} << QStringList{}
                                   << "";
    QTest::newRow("a list") << QVariantList{QVariantList{QVariantMap{{"type", "velkora-menu-request"}}}}
                            << QStringList{} << "";
    QTest::newRow("type not text") << msg({{"type", 3}}) << QStringList{} << "";
    QTest::newRow("only the first argument counts")
        << QVariantList{QVariantMap{{"type", "velkora-menu-request"}}, QVariantMap{{"type", "gamepad"}}}
        << QStringList{"back"} << "";
    // The other rows pass a QVariantMap. A QJsonObject inside a QVariant is a different type and
    // has to be understood too.
    QTest::newRow("a JSON object as the bridge passes it")
        << QVariantList{QVariant(QJsonObject{{"type", "velkora-menu-request"}})} << QStringList{"back"} << "";
}

void TestEmulatorPageSession::pageMessages()
{
    QFETCH(QVariantList, arguments);
    QFETCH(QStringList, said);
    QFETCH(QString, warning);
    Rig rig;
    StandInPage &page = rig.open();
    Said heard(*rig.session);
    // Both calls must come before the message is handled. failOnWarning() fails the row on a
    // warning containing this name only, while ignoreMessage() also fails it if the expected
    // warning never comes.
    if (warning.isEmpty())
        QTest::failOnWarning(QRegularExpression("GameEmulatorScreen"));
    else
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    rig.session->handlePageMessage(rig.origin(), arguments);
    QCOMPARE(heard.lines, said);
    // Holds for all rows: none of these messages marks the emulator ready or leads to a call into
    // the page.
    QVERIFY(!rig.session->emulatorReady());
    QCOMPARE(page.calls(), QStringList{});
}

void TestEmulatorPageSession::readyRegistersPads_data()
{
    QTest::addColumn<QVariantList>("devices");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("two pads") << QVariantList{QVariantMap{{"id", "0"}, {"name", "Pad \"A\""}},
                                              QVariantMap{{"id", "1"}, {"name", "Controller"}}}
                              << QStringList{R"(velkoraRegisterGamepads[[{"id":"0","name":"Pad \"A\""},{"id":"1","name":"Controller"}]])"};
    QTest::newRow("no pads: nothing sent") << QVariantList{} << QStringList{};
}

void TestEmulatorPageSession::readyRegistersPads()
{
    QFETCH(QVariantList, devices);
    QFETCH(QStringList, calls);
    Rig rig;
    StandInPage &page = rig.open();
    // Set after open() on purpose: the session must ask for the pads when the page becomes ready,
    // not when it is built.
    rig.devices = devices;
    QSignalSpy changed(rig.session.get(), &EmulatorPageSession::changed);
    rig.ready();
    QVERIFY(rig.session->emulatorReady());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(page.calls(), calls);
}

void TestEmulatorPageSession::pagePadsIgnoredOnceDesktopPadActed()
{
    Rig rig;
    rig.open();
    Said heard(*rig.session);
    // The same message is sent before and after noteDesktopPadInput(). Only the first gives a pad
    // line, so one press seen both by the desktop and by the page does not act twice.
    const QVariantList start{QVariantMap{{"type", "gamepad"}, {"index", 9}, {"pressed", true}}};
    rig.session->handlePageMessage(rig.origin(), start);
    rig.session->noteDesktopPadInput();
    rig.session->handlePageMessage(rig.origin(), start);
    // Only the page's gamepad messages are silenced. A menu request still asks to go back.
    rig.session->handlePageMessage(rig.origin(), {QVariantMap{{"type", "velkora-menu-request"}}});
    QCOMPARE(heard.lines, (QStringList{pad(EmulatorPadButton::start, true), "back"}));
}

void TestEmulatorPageSession::messageFromAnotherOriginChangesNothing_data()
{
    QTest::addColumn<QString>("change"); // what differs from the page's address
    QTest::newRow("host") << "host";
    QTest::newRow("port") << "port";
    QTest::newRow("scheme") << "scheme";
    QTest::newRow("no address") << "none";
}

void TestEmulatorPageSession::messageFromAnotherOriginChangesNothing()
{
    QFETCH(QString, change);
    Rig rig;
    StandInPage &page = rig.open();
    // With a pad present, a wrongly accepted ready message would also show as a registration call
    // in page.calls().
    rig.devices = {QVariantMap{{"id", "0"}, {"name", "Pad"}}};
    Said heard(*rig.session);
    // Each row changes a single part of the real address, so host, port and scheme are each shown
    // to count. The last row uses an empty address.
    QUrl other = rig.origin();
    if (change == "host")
        other.setHost("127.0.0.2");
    else if (change == "port")
        other.setPort(other.port() + 1);
    else if (change == "scheme")
        other.setScheme("https");
    else
        other = QUrl();
    // One ignoreMessage() covers one occurrence, and two foreign messages are sent below. Each of
    // them must be logged, or the test fails.
    QTest::ignoreMessage(QtWarningMsg, "[GameEmulatorScreen] Message from another page ignored");
    QTest::ignoreMessage(QtWarningMsg, "[GameEmulatorScreen] Message from another page ignored");
    // The second argument decides: with true a foreign address is refused, with false the same
    // address is allowed. A different path on the page's own origin is allowed with true.
    QVERIFY(!rig.session->allowsNavigation(other, true));
    QVERIFY(rig.session->allowsNavigation(other, false));
    QVERIFY(rig.session->allowsNavigation(rig.origin().resolved(QUrl("/Velkora/EmulatorJS/cores/nes.js")), true));
    rig.session->handlePageMessage(other, {QVariantMap{{"type", "velkora-ready"}}});
    rig.session->handlePageMessage(other, {QVariantMap{{"type", "velkora-menu-request"}}});
    QVERIFY(!rig.session->emulatorReady());
    QCOMPARE(heard.lines, QStringList{});
    QCOMPARE(page.calls(), QStringList{});
}

void TestEmulatorPageSession::pageCalls_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("recorded");
    const QVariantMap device{{"id", "pad-1"}, {"name", "Pad"}};
    QTest::newRow("pause") << emulator_page::pause(true) << "window.velkoraPause && window.velkoraPause(true);"
                           << "velkoraPause[true]";
    QTest::newRow("resume") << emulator_page::pause(false)
                            << "window.velkoraPause && window.velkoraPause(false);" << "velkoraPause[false]";
    QTest::newRow("gamepad input") << emulator_page::gamepadInput("BUTTON_2", true, device)
                                   << R"(window.velkoraGamepadInput && window.velkoraGamepadInput("BUTTON_2", true, {"id":"pad-1","name":"Pad"});)"
                                   << R"(velkoraGamepadInput["BUTTON_2",true,{"id":"pad-1","name":"Pad"}])";
    // Without a device the third argument is written as null, so the page function still gets
    // three arguments.
    QTest::newRow("control input, back") << emulator_page::controlInput("BACK", true, std::nullopt)
                                         << R"(window.velkoraControlInput && window.velkoraControlInput("BACK", true, null);)"
                                         << R"(velkoraControlInput["BACK",true,null])";
    QTest::newRow("control input from a pad") << emulator_page::controlInput("START", false, device)
                                              << R"(window.velkoraControlInput && window.velkoraControlInput("START", false, {"id":"pad-1","name":"Pad"});)"
                                              << R"(velkoraControlInput["START",false,{"id":"pad-1","name":"Pad"}])";
    // Quotes inside a value must be escaped, or they would end the string and the rest would run
    // as script. The recorded value shows that the page gets back the same text, with </script>
    // unchanged.
    QTest::newRow("set option, quoting") << emulator_page::setOption("fceumm_palette", "a \"b\"</script>")
                                         << R"(window.velkoraSetOption && window.velkoraSetOption("fceumm_palette", "a \"b\"</script>");)"
                                         << R"(velkoraSetOption["fceumm_palette","a \"b\"</script>"])";
    QTest::newRow("fast forward") << emulator_page::fastForward(true)
                                  << "window.velkoraFastForward && window.velkoraFastForward(true);"
                                  << "velkoraFastForward[true]";
    QTest::newRow("restart") << emulator_page::restart() << "window.velkoraRestart && window.velkoraRestart();"
                             << "velkoraRestart[]";
    // The bytes 00 FF 10 form one whole group of 24 bits, which Base64 splits into 0, 15, 60, 16,
    // that is AP8Q. The size 3 is needed because the first byte is zero and would otherwise end
    // the text.
    QTest::newRow("load state as Base64") << emulator_page::loadState(QByteArray("\x00\xff\x10", 3))
                                          << "window.velkoraLoadState && window.velkoraLoadState('AP8Q');"
                                          << R"(velkoraLoadState["AP8Q"])";
}

void TestEmulatorPageSession::pageCalls()
{
    QFETCH(QString, script);
    QFETCH(QString, exact);
    QFETCH(QString, recorded);
    // The exact text is compared first, then the script is run, so both the wording and its effect
    // on a page are checked.
    QCOMPARE(script, exact);
    StandInPage page{QUrl("http://127.0.0.1/")};
    page.run(script);
    QCOMPARE(page.calls(), QStringList{recorded});
    // A page without the function ignores the call.
    StandInPage bare{QUrl("http://127.0.0.1/")};
    bare.evaluate("window = {}; window.calls = [];");
    bare.run(script);
    QCOMPARE(bare.calls(), QStringList{});
}

void TestEmulatorPageSession::queryBodies()
{
    // Queries are function bodies with a return, unlike the calls above. Each one names the answer
    // for a page that lacks the function: null for settings and state, the text "[]" for options,
    // and true for controls still open.
    QCOMPARE(emulator_page::settingsQuery(),
             QStringLiteral("return window.velkoraGetSettings ? window.velkoraGetSettings() : null;"));
    QCOMPARE(emulator_page::stateQuery(),
             QStringLiteral("return window.velkoraGetState ? window.velkoraGetState() : null;"));
    QCOMPARE(emulator_page::optionsQuery(),
             QStringLiteral("return window.velkoraGetOptions ? window.velkoraGetOptions() : \"[]\";"));
    QCOMPARE(emulator_page::controlsStillOpenQuery(),
             QStringLiteral("return window.velkoraControlsOpen ? window.velkoraControlsOpen() : true;"));
    // Runs the fallbacks on a page with an empty window. "[]" is text and not a list, since
    // readEmulatorOptions() expects text.
    StandInPage bare{QUrl("http://127.0.0.1/")};
    bare.evaluate("window = {};");
    QCOMPARE(awaitTask(bare.query(emulator_page::optionsQuery())).toString(), QStringLiteral("[]"));
    QVERIFY(awaitTask(bare.query(emulator_page::stateQuery())).isNull());
    QCOMPARE(awaitTask(bare.query(emulator_page::controlsStillOpenQuery())), QVariant(true));
}

void TestEmulatorPageSession::openingControls_data()
{
    QTest::addColumn<QString>("pageChange"); // script run on the stand-in page first
    QTest::addColumn<bool>("failQuery");
    // Kept as int, because the rows and the comparison cast the enum both ways.
    QTest::addColumn<int>("outcome");
    // Whether the page's open function was really called. This tells a page that was never asked
    // from one that was asked and answered wrongly; both end as unsupported.
    QTest::addColumn<bool>("pageAsked");
    using O = EmulatorControlsOpening;
    QTest::newRow("version 1 opens") << "" << false << int(O::opened) << true;
    QTest::newRow("version 2 never opens") << "window.velkoraControlsApiVersion = 2;" << false
                                           << int(O::unsupported) << false;
    // The version must be the number 1. The text '1' would pass a loose comparison in JavaScript
    // but is not accepted.
    QTest::newRow("version as text never opens") << "window.velkoraControlsApiVersion = '1';" << false
                                                 << int(O::unsupported) << false;
    QTest::newRow("no version never opens") << "delete window.velkoraControlsApiVersion;" << false
                                            << int(O::unsupported) << false;
    QTest::newRow("no open function") << "window.velkoraOpenControls = 5;" << false << int(O::unsupported)
                                      << false;
    // The function is called, but its answer 1 is merely truthy. Only an exact true counts as
    // opened.
    QTest::newRow("open answers not exactly true")
        << "window.velkoraOpenControls = function () { window.calls.push('open'); return 1; };" << false
        << int(O::unsupported) << true;
    // A query that fails is kept apart from an unsupported page: nothing is known about the page,
    // so the outcome is noAnswer.
    QTest::newRow("failing query is no answer") << "" << true << int(O::noAnswer) << false;
}

void TestEmulatorPageSession::openingControls()
{
    QFETCH(QString, pageChange);
    QFETCH(bool, failQuery);
    QFETCH(int, outcome);
    QFETCH(bool, pageAsked);
    Rig rig;
    StandInPage &page = rig.open();
    rig.devices = {QVariantMap{{"id", "0"}, {"name", "Pad"}}};
    page.evaluate(pageChange);
    page.failQueries = failQuery;
    QCOMPARE(int(awaitTask(rig.session->openControls())), outcome);
    const QStringList calls = page.calls();
    // The pads are registered before the page is asked, in every row, even where opening turns out
    // to be unsupported or the query fails. value(0) gives an empty text when there were no calls,
    // so that case fails the comparison and does not crash.
    QCOMPARE(calls.value(0), QStringLiteral(R"(velkoraRegisterGamepads[[{"id":"0","name":"Pad"}]])"));
    QCOMPARE(calls.contains("open"), pageAsked);
}

void TestEmulatorPageSession::openingControlsWithoutPage()
{
    Rig rig;
    // Prepared but with no page attached, so this does not use open(). The result is the same as
    // for a failing query.
    awaitTask(rig.session->prepare());
    QCOMPARE(awaitTask(rig.session->openControls()), EmulatorControlsOpening::noAnswer);
}

void TestEmulatorPageSession::options_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<EmulatorOption>>("options");
    const QList<EmulatorChoice> ab{{"a", "A"}, {"b", "B"}};
    // Text that is not a JSON list, or can't be parsed at all, gives an empty list and no error.
    QTest::newRow("an object is no list") << R"({"id":"x"})" << QList<EmulatorOption>{};
    QTest::newRow("unreadable") << "[{" << QList<EmulatorOption>{};
    // The last field is the position of the current choice: "b" is the second entry, so 1. The row
    // below has "z", which matches nothing and falls back to 0.
    QTest::newRow("current picks its choice")
        << R"([{"id":"p","label":"Palette","current":"b","choices":[{"value":"a","label":"A"},{"value":"b","label":"B"}]}])"
        << QList<EmulatorOption>{{"p", "Palette", ab, 1}};
    QTest::newRow("unmatched current picks the first")
        << R"([{"id":"p","label":"Palette","current":"z","choices":[{"value":"a","label":"A"},{"value":"b","label":"B"}]}])"
        << QList<EmulatorOption>{{"p", "Palette", ab, 0}};
    // Traced: 3 is no object and is skipped. In "q" the choice 7 is skipped, and the other keeps
    // its label "One" with an empty value, because 1 is not text. The missing label becomes empty
    // and the missing current gives 0. "none" and "x" have no choices and are dropped.
    QTest::newRow("odd entries skipped, missing texts empty, empty options dropped")
        << R"([3, {"id":"q","choices":[7,{"value":1,"label":"One"}]}, {"id":"none","choices":[]}, {"id":"x"}])"
        << QList<EmulatorOption>{{"q", "", {{"", "One"}}, 0}};
}

void TestEmulatorPageSession::options()
{
    QFETCH(QString, text);
    QFETCH(QList<EmulatorOption>, options);
    QCOMPARE(readEmulatorOptions(text), options);
}

void TestEmulatorPageSession::exitStores_data()
{
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QVariant>("state");    // the page's answer
    QTest::addColumn<QVariant>("settings"); // the page's answer
    QTest::addColumn<bool>("stateAlreadySaved");
    QTest::addColumn<bool>("stateUploadFails");
    QTest::addColumn<QStringList>("uploads");

    // A QVariant holding nullptr becomes null in the script engine, the answer of a page that has
    // no state or settings.
    const QVariant none = QVariant::fromValue(nullptr);
    const QVariant state("AAEC");
    const QVariant settings(R"({"volume":0.5})");
    // The list is in order of arrival: the state goes first, because the settings follow only
    // after its upload has ended.
    QTest::newRow("state, then settings") << true << state << settings << false << false
                                          << QStringList{kStateKey, kSettingsKey};
    // Before the ready message the page's state is not stored, although it has one, while the
    // settings still are.
    QTest::newRow("before ready: settings only") << false << state << settings << false << false
                                                 << QStringList{kSettingsKey};
    QTest::newRow("after save and exit: settings only") << true << state << settings << true << false
                                                       << QStringList{kSettingsKey};
    QTest::newRow("no state on the page") << true << none << settings << false << false
                                          << QStringList{kSettingsKey};
    // An empty text counts as no state, so a stored state is not replaced by an empty one.
    QTest::newRow("empty state text") << true << QVariant("") << settings << false << false
                                      << QStringList{kSettingsKey};
    QTest::newRow("no settings on the page") << true << state << none << false << false
                                             << QStringList{kStateKey};
    // The failed state upload is still listed, since the request did reach the server. The failure
    // must not stop the settings.
    QTest::newRow("failed state upload still stores the settings")
        << true << state << settings << false << true << QStringList{kStateKey, kSettingsKey};
}

void TestEmulatorPageSession::exitStores()
{
    QFETCH(bool, ready);
    QFETCH(QVariant, state);
    QFETCH(QVariant, settings);
    QFETCH(bool, stateAlreadySaved);
    QFETCH(bool, stateUploadFails);
    QFETCH(QStringList, uploads);
    Rig rig;
    StandInPage &page = rig.open();
    // The answers go in as script values and not as script text, so null stays null and the quotes
    // in the settings need no escaping.
    page.js.globalObject().setProperty("state", page.js.toScriptValue(state));
    page.js.globalObject().setProperty("settings", page.js.toScriptValue(settings));
    if (ready)
        rig.ready();
    // The path part ejs- matches the state upload only. The settings are stored under
    // velkora-global and get through.
    if (stateUploadFails)
        rig.host.server.http().addFault("PUT", "/Saves/ejs-", FakeResponse::text("down", 503));
    QSignalSpy finished(rig.session.get(), &EmulatorPageSession::finished);

    awaitTask(rig.session->exit(stateAlreadySaved));
    // Signalled exactly once in every row, also where the upload failed or there was nothing to
    // store.
    QCOMPARE(finished.count(), 1);
    QVERIFY(rig.session->exiting());
    QCOMPARE(rig.uploads(), uploads);
    // AAEC must arrive decoded, as three raw bytes and not as its Base64 text.
    if (uploads.contains(kStateKey) && !stateUploadFails)
        QCOMPARE(rig.plugin.saves().value(kStateKey), QByteArray("\x00\x01\x02", 3));
    if (uploads.contains(kSettingsKey))
        QCOMPARE(rig.plugin.saves().value(kSettingsKey), settings.toString().toUtf8());
}

void TestEmulatorPageSession::exitDropsAnswersOnceThePageLeftItsOrigin()
{
    Rig rig;
    StandInPage &page = rig.open();
    page.evaluate("window.state = 'AAEC'; window.settings = '{}';");
    rig.ready();
    // The page moves away after it was ready, as a navigation would do. State and settings read
    // from it now belong to another origin, so neither may overwrite the player's saves.
    page.url = QUrl("https://elsewhere.example/");
    awaitTask(rig.session->exit());
    QCOMPARE(rig.uploads(), QStringList{});
}

void TestEmulatorPageSession::hangingUploadLeavesWithinThreeSeconds()
{
    Rig rig;
    auto [held, finished, exiting] = rig.exitWithStateUploadHeld();
    // The limit is 3000 ms on the fake clock: at 2999 the exit must still be waiting, and one more
    // millisecond ends it. Events are processed in between so that an early finish would be
    // noticed.
    rig.clock->advance(2999);
    QCoreApplication::processEvents();
    QCOMPARE(finished->count(), 0);
    rig.clock->advance(1);
    // The 20000 here is real time for the event loop to deliver the signal. It is a generous upper
    // bound and not part of the limit under test.
    QTRY_COMPARE_WITH_TIMEOUT(finished->count(), 1, 20000);
    awaitTask(std::move(exiting));
    // The late upload still lands, and the settings after it.
    held->releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(rig.plugin.saves().contains(kSettingsKey), true, 20000);
    QCOMPARE(rig.uploads(), (QStringList{kStateKey, kSettingsKey}));
}

void TestEmulatorPageSession::secondExitDoesNothing()
{
    Rig rig;
    auto [held, finished, first] = rig.exitWithStateUploadHeld();
    // The second call returns at once without waiting for the first, and must not signal finished
    // while the state is still being uploaded.
    awaitTask(rig.session->exit());
    QCOMPARE(finished->count(), 0);
    held->releaseAll();
    awaitTask(std::move(first));
    // Also after the first exit has ended, another call changes nothing, whatever its argument
    // says about the state.
    awaitTask(rig.session->exit(true));
    QCOMPARE(finished->count(), 1);
    QCOMPARE(rig.uploads(), (QStringList{kStateKey, kSettingsKey}));
    // The page was asked for its state once, so the later calls stopped before reading anything
    // and not just before uploading.
    QCOMPARE(rig.page->bodies.count(emulator_page::stateQuery()), 1);
}

void TestEmulatorPageSession::sessionGoneDuringUpload()
{
    Rig rig;
    auto [held, finished, exiting] = rig.exitWithStateUploadHeld();
    // Destroys the session while its exit is suspended on the upload. From here the running task
    // may no longer touch the session.
    rig.session.reset();
    QCOMPARE(finished->count(), 0);
    held->releaseAll();
    // The upload no longer depends on the session, so the player's state still reaches the plugin.
    QTRY_VERIFY_WITH_TIMEOUT(rig.plugin.saves().contains(kStateKey), 20000);
    // The task has to come to its end even though its session is gone. Waiting for it before the
    // last checks makes sure that no later step is missed.
    awaitTask(std::move(exiting));
    QCOMPARE(finished->count(), 0);
    QCOMPARE(rig.uploads(), QStringList{kStateKey}); // the settings of a gone session are not read
}

void TestEmulatorPageSession::saveStateRules()
{
    Rig rig;
    StandInPage &page = rig.open();
    page.evaluate("window.state = 'AAEC';");
    // The page does have a state here, so the refusal comes only from the missing ready message.
    QVERIFY(!awaitTask(rig.session->saveState())); // not ready yet
    rig.ready();
    page.evaluate("window.state = 'not base64!';");
    // Text that can't be decoded is an error and throws, while a page that gives no answer, as in
    // the next step, just returns false.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(rig.session->saveState()));
    page.failQueries = true;
    QVERIFY(!awaitTask(rig.session->saveState()));
    page.failQueries = false;
    page.evaluate("window.state = 'AAEC';");
    QVERIFY(awaitTask(rig.session->saveState()));
    // One upload in total: none of the three earlier attempts sent anything to the plugin.
    QCOMPARE(rig.uploads(), QStringList{kStateKey});
}

void TestEmulatorPageSession::stateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("bytes");
    // Turns the expected bytes into two columns: nullopt gives valid = false with empty bytes, so
    // a refused text is kept apart from one that decodes to nothing.
    const auto row = [](const char *name, const QString &text, std::optional<QByteArray> bytes) {
        QTest::newRow(name) << text << bytes.has_value() << bytes.value_or(QByteArray());
    };
    // The second group uses the last two letters of the alphabet: + is 62 and / is 63, so +/+/
    // gives FB FF BF.
    row("whole groups", QStringLiteral("AAEC+/+/"), QByteArray("\x00\x01\x02\xfb\xff\xbf", 6));
    row("one pad", QStringLiteral("AAECAAE="), QByteArray("\x00\x01\x02\x00\x01", 5));
    row("two pads", QStringLiteral("AA=="), QByteArray("\x00", 1));
    // Seven characters without a pad are accepted and give the same five bytes as the padded form
    // above.
    row("unpadded", QStringLiteral("AAECAAE"), QByteArray("\x00\x01\x02\x00\x01", 5));
    // Eight characters long, so the length alone would pass. A pad may stand only at the end.
    row("pad inside", QStringLiteral("AA=AAAEC"), std::nullopt);
    // One letter carries just 6 bits, too few for a byte, so a group needs at least two letters.
    row("three pads", QStringLiteral("A==="), std::nullopt);
    // Once a pad is used, the length must be a multiple of four. "AAECAA=" has seven characters
    // and is refused, although "AAECAA==" would be complete.
    row("pad on an unpadded length", QStringLiteral("AAECAA="), std::nullopt);
    row("space", QStringLiteral("AAEC AAE"), std::nullopt);
    // The variant of Base64 that uses - and _ is not read as + and /, but refused.
    row("url alphabet", QStringLiteral("AAEC-_-_"), std::nullopt);
    // U+0141 ends in the byte of 'A': a decoder reading single bytes takes it.
    row("beyond Latin-1", QStringLiteral("AAEC") + QChar(0x0141) + QStringLiteral("AEC"), std::nullopt);
    // The same character in the last group, which holds pads, so the check has to cover that group
    // as well as the whole ones.
    row("beyond Latin-1 in a padded group", QStringLiteral("AAEC") + QChar(0x0141) + QStringLiteral("A=="), std::nullopt);
    // A fixed seed gives the same bytes on every run, so a failing row can be repeated.
    QRandomGenerator noise(127);
    // The three sizes cover every ending: 1572864 bytes divide by three and need no pad, one more
    // byte needs two pads, and two more need one.
    for (const int extra : {0, 1, 2}) {
        // The bytes are left unset here because the loop below writes every one of them.
        QByteArray bytes(3 * 512 * 1024 + extra, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(noise.bounded(256));
        QTest::addRow("1.5 MiB and %d", extra) << QString::fromLatin1(bytes.toBase64()) << true << bytes;
    }
    // 1572864 bytes give 2097152 characters, and the stray one sits at index 1048576. A check that
    // looks only at the start or the end of a long text would miss it.
    QByteArray broken = QByteArray(3 * 512 * 1024, 'x').toBase64();
    broken[broken.size() / 2] = '*';
    row("1.5 MiB, one stray character", QString::fromLatin1(broken), std::nullopt);
}

void TestEmulatorPageSession::stateText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, bytes);
    const std::optional<QByteArray> read = readPageStateText(text);
    QCOMPARE(read.has_value(), valid);
    // Compared only for valid rows, because a refused text leaves the optional empty and it must
    // not be dereferenced.
    if (valid)
        QVERIFY(*read == bytes);
}

TARVO_TEST_GUILESS_MAIN(TestEmulatorPageSession)
#include "test_emulator_page_session.moc"
