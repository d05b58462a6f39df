/*
 * Connects a QML view, a page session and a web channel for one running game. begin() reads the
 * route arguments, takes over the device, builds channel and session and starts prepare(); state
 * changes in the session come back as the changed signal. Keys, page buttons and desktop gamepad
 * buttons meet in handleGamepad(), where a few flags decide whether the hold, the settings panel,
 * the menu or the page gets them. Commands leave as scripts through runOnPage(), and slower work
 * runs in detached coroutines. A coroutine that awaits joins m_lifetime beforehand and tests its
 * ticket before touching members again, since the model can be destroyed meanwhile.
 */
#include "ui/screens/games/game_emulator_screen_model.h"

#include "data/games/emulator/emulator_page_channel.h"
#include "data/games/emulator/emulator_page_session.h"
#include "data/games/game_cores.h"
#include "data/games/games_log.h"
#include "data/games/games_source.h"
#include "l10n/app_localizations.h"
#include "util/focus/gamepad/desktop_emulator_gamepad.h"
#include "util/window/playback_system_ui.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QFile>
#include <QQmlEngine>

namespace tarvo {

using namespace games;

namespace {

// The switch has no default, so a compiler can warn when a new Pad value has no case; Other and
// values outside the enum end at the last return.
EmulatorPadButton padOf(GameEmulatorScreenModel::Pad pad)
{
    switch (pad) {
    case GameEmulatorScreenModel::Up: return EmulatorPadButton::up;
    case GameEmulatorScreenModel::Down: return EmulatorPadButton::down;
    case GameEmulatorScreenModel::Left: return EmulatorPadButton::left;
    case GameEmulatorScreenModel::Right: return EmulatorPadButton::right;
    case GameEmulatorScreenModel::Confirm: return EmulatorPadButton::confirm;
    case GameEmulatorScreenModel::Cancel: return EmulatorPadButton::cancel;
    case GameEmulatorScreenModel::Start: return EmulatorPadButton::start;
    case GameEmulatorScreenModel::Select: return EmulatorPadButton::select;
    case GameEmulatorScreenModel::Other: break;
    }
    return EmulatorPadButton::other;
}

// ((index + step) mod n + n) mod n; 0 without entries.
int wrapped(int index, int step, int n) { return n <= 0 ? 0 : ((index + step) % n + n) % n; }

// Stands in when the services give no backend. The static object lives until the program ends, so
// the reference begin() hands to the session cannot dangle.
const GameBackendDecision &noBackend()
{
    static const GameBackendDecision decision(nullptr, QString(), QString());
    return decision;
}

} // namespace

GameEmulatorScreenModel::GameEmulatorScreenModel(QObject *parent) : GamesScreenModel(parent) { makeBackSequence(); }

// The back sequence is built before giveServices(), so it is complete before any page work that
// the services may set off.
GameEmulatorScreenModel::GameEmulatorScreenModel(GamesScreenServices *services, QObject *parent)
    : GamesScreenModel(parent)
{
    makeBackSequence();
    giveServices(services);
}

// The order matters here: flows are cut off first, then the sources of callbacks that hold this
// model, then the session, and the take-over is given back last.
GameEmulatorScreenModel::~GameEmulatorScreenModel()
{
    // Closed before anything is torn down, so a coroutine that resumes later finds its ticket
    // ended and leaves the members alone.
    m_lifetime.close();
    // The guard set in begin() captures this, and the route may outlive the model.
    if (RoutePage *page = route())
        page->setPopGuard({});
    m_hold.stop();
    if (m_controlsWatch)
        m_controlsWatch->stop();
    if (m_desktopPad)
        m_desktopPad->stop();
    // The session's device lister tests this pointer, so from here on it answers with an empty
    // list instead of reaching a stopped gamepad reader.
    m_desktopPad.reset();
    // The page is detached before dispose(), so the session no longer holds a page pointer while
    // it shuts down.
    if (m_session) {
        m_session->attachPage(nullptr);
        m_session->dispose();
    }
    // The channel holds a plain pointer to the session. m_session is declared after m_channel and
    // is therefore destroyed first, which would leave that pointer dangling.
    if (m_channel)
        m_channel->setSession(nullptr);
    m_takeover.reset();
}

void GameEmulatorScreenModel::begin(const QVariantMap &args)
{
    EmulatorGameRequest request;
    request.libraryId = args.value(QStringLiteral("libraryId")).toString();
    request.gameId = args.value(QStringLiteral("gameId")).toString();
    request.core = args.value(QStringLiteral("core")).toString();
    // A route without a core argument falls back to this one, so the request carries a core in
    // every case.
    if (request.core.isEmpty())
        request.core = QStringLiteral("nes");
    // Folds a missing, null or empty argument into nullopt. An empty bios argument in the route
    // thus means the same as no bios argument at all.
    const auto optionalText = [&args](const char *key) -> std::optional<QString> {
        const QVariant value = args.value(QLatin1String(key));
        if (value.isNull() || !value.isValid() || value.toString().isEmpty())
            return std::nullopt;
        return value.toString();
    };
    request.romFile = optionalText("romFile");
    request.bios = optionalText("bios");
    request.name = optionalText("name");
    request.fresh = args.value(QStringLiteral("startFresh")).toBool();
    // TV and desktop interfaces; a phone keeps the page's own on-screen gamepad.
    request.hideOnScreenGamepad = !m_phone;
    m_name = request.name.value_or(QString());
    // One copy of the texts is kept for the page's lifetime, because the session is built with it
    // and the coroutines use it for their messages.
    m_l10n = std::make_unique<AppLocalizations>(currentAppLocalizations());

    // m_source stays null when the services have no source or the source call returns nothing; the
    // session below is then built without one.
    if (m_services->source)
        m_source = m_services->source();
    m_backend = m_services->backend;
    // Tests or other callers can supply their own clock; without one the system clock drives the
    // hold, the controls watch and the session.
    const std::shared_ptr<Clock> clock = m_services->clock ? m_services->clock : Clock::system();
    m_hold.setTimer(clock->createTimer(TimerAccuracy::precise));
    m_controlsWatch = clock->createTimer();

    // The take-over, in order: the artwork gate, the screensaver, the
    // application's gamepad navigation, the game's audio.
    if (m_services->takeOverForGame) {
        // The take-over keeps this callback and may call it late, so it goes through a QPointer
        // and does nothing once the model is gone.
        QPointer<GameEmulatorScreenModel> self(this);
        m_takeover = m_services->takeOverForGame([self] {
            if (self)
                self->runOnPage(emulator_page::pause(true));
        });
    }
    if (m_services->gamepads) {
        // The handler captures this without a guard; that holds because the model owns the reader
        // and the destructor stops and resets it.
        m_desktopPad = std::make_unique<DesktopEmulatorGamepad>(
            *m_services->gamepads,
            [this](const QString &label, bool pressed, const QVariantMap &device) { padButton(label, pressed, device); });
        m_desktopPad->start();
    }

    m_channel = std::make_unique<EmulatorPageChannel>();
    const GameBackendDecision &backend = m_backend ? *m_backend : noBackend();
    // Asked by the session when it needs the devices, not now. Without a desktop gamepad reader
    // the list is empty.
    EmulatorPageSession::DeviceLister devices = [this] {
        return m_desktopPad ? m_desktopPad->refreshDevices() : QVariantList();
    };
    // Without the server's games plugin the session says the server has no games.
    m_session = m_source ? m_source->emulatorSession(request, backend, clock, *m_l10n, std::move(devices))
                         : std::make_unique<EmulatorPageSession>(request, nullptr, backend, clock, *m_l10n,
                                                                 std::move(devices));
    // Set before the signals are connected and before prepare() runs, so the channel knows its
    // session by the time a view can load the page.
    m_channel->setSession(m_session.get());
    connect(m_session.get(), &EmulatorPageSession::changed, this, &GameEmulatorScreenModel::changed);
    // These presses come from the page itself, so they are marked as not from the desktop and are
    // not sent back to it.
    connect(m_session.get(), &EmulatorPageSession::pagePad, this,
            [this](EmulatorPadButton button, bool pressed) { handleGamepad(button, pressed, false); });
    connect(m_session.get(), &EmulatorPageSession::backRequested, this, &GameEmulatorScreenModel::backRequested);
    connect(m_session.get(), &EmulatorPageSession::controlsClosed, this, &GameEmulatorScreenModel::controlsClosed);

    // Turns a pop of the route into a back press: the guard refuses the pop and lets
    // backRequested() close a layer or open the menu. Once the session is exiting it lets the pop
    // through, which is how the leave signal can take effect.
    if (RoutePage *page = route())
        page->setPopGuard([this] {
            if (m_session && m_session->exiting())
                return true;
            backRequested();
            return false;
        });
    runDetached(prepare(), lcGames, "preparing a game's emulator page");
}

QCoro::Task<void> GameEmulatorScreenModel::prepare()
{
    const FlowTicket alive = m_lifetime.join(this);
    co_await m_session->prepare();
    if (!alive)
        co_return;
    // Set after a failed preparation too; preparing() means that the attempt is still running, not
    // that it succeeded.
    m_prepared = true;
    // With a fatal error no game will run, so the artwork held back for it is released at once
    // rather than when the page closes.
    if (!m_session->fatalError().isEmpty() && m_takeover)
        m_takeover->releaseArtwork();
    emit changed();
}

// A fatal error ends the preparing state even while prepare() is still suspended, so the view can
// show the error straight away.
bool GameEmulatorScreenModel::preparing() const { return !m_prepared && fatalError().isEmpty(); }
QUrl GameEmulatorScreenModel::playerUrl() const { return m_session ? QUrl(m_session->playerUrl()) : QUrl(); }
QStringList GameEmulatorScreenModel::userScripts() const { return m_session ? m_session->userScripts() : QStringList(); }
QString GameEmulatorScreenModel::pageShim() { return EmulatorPageChannel::pageShimScript(); }
QString GameEmulatorScreenModel::channelObjectName() { return QString::fromLatin1(EmulatorPageChannel::kChannelObject); }
QObject *GameEmulatorScreenModel::pageChannel() const { return m_channel.get(); }
QString GameEmulatorScreenModel::fatalError() const { return m_session ? m_session->fatalError() : QString(); }
bool GameEmulatorScreenModel::exiting() const { return m_session && m_session->exiting(); }
bool GameEmulatorScreenModel::hasSaveState() const { return m_session && m_session->hasSaveState(); }

qreal GameEmulatorScreenModel::safeLeft() const { return SafeAreaInsets::current().left(); }
qreal GameEmulatorScreenModel::safeTop() const { return SafeAreaInsets::current().top(); }
qreal GameEmulatorScreenModel::safeRight() const { return SafeAreaInsets::current().right(); }
qreal GameEmulatorScreenModel::safeBottom() const { return SafeAreaInsets::current().bottom(); }

QString GameEmulatorScreenModel::title() const
{
    return m_name.isEmpty() ? currentAppLocalizations().gameUntitled() : m_name;
}

// The order of the tests decides the answer. The picker lies over the settings panel and both are
// open together, so the picker is asked first; the confirmation is a mode of the open menu, so it
// is looked up inside that branch.
GameEmulatorScreenModel::Layer GameEmulatorScreenModel::layer() const
{
    if (m_settings.pickerOpen())
        return Picker;
    if (m_settings.isOpen())
        return Settings;
    if (m_overlayOpen)
        return m_exitConfirm ? ExitConfirm : Menu;
    if (m_controlsOpen)
        return Controls;
    return Playing;
}

// Also true while the page's own controller settings show, so the hold does not open the menu over
// them.
bool GameEmulatorScreenModel::menuOpen() const
{
    return m_overlayOpen || m_settings.isOpen() || m_controlsOpen;
}

bool GameEmulatorScreenModel::comboActive() const { return m_hold.bothHeld() && !menuOpen(); }

// Builds the rows afresh on each call from the confirmation flag, the save state and the
// fast-forward flag. Positions therefore vary: Restart is row 3 when a state exists and row 2 when
// none does, so code must go by the entry's action and not by a fixed index.
QList<GameEmulatorScreenModel::MenuEntry> GameEmulatorScreenModel::entries() const
{
    if (!m_l10n)
        return {};
    const AppLocalizations &l10n = *m_l10n;
    if (m_exitConfirm) {
        // Back comes first on purpose for the index: requestExit() selects row 0, so a second
        // Confirm press returns to the menu instead of leaving the game.
        return {
            {l10n.back(), QStringLiteral("arrow_back"), {}, false, &GameEmulatorScreenModel::cancelExitConfirmation},
            {l10n.gameSaveAndExit(), QStringLiteral("save"), {}, false, &GameEmulatorScreenModel::saveAndExit},
            {l10n.exit(), QStringLiteral("close"), {}, true, &GameEmulatorScreenModel::exitAction},
        };
    }
    QList<MenuEntry> out{
        {l10n.resume(), QStringLiteral("play_arrow"), {}, false, &GameEmulatorScreenModel::resumeAction},
        {l10n.gameSaveState(), QStringLiteral("save"), {}, false, &GameEmulatorScreenModel::saveAction},
    };
    if (hasSaveState())
        out.append({l10n.gameLoadState(), QStringLiteral("download"), {}, false, &GameEmulatorScreenModel::loadAction});
    out.append({l10n.restart(), QStringLiteral("refresh"), {}, false, &GameEmulatorScreenModel::restartAction});
    out.append({l10n.gameFastForward(), QStringLiteral("fast_forward"),
                m_fastForward ? l10n.gameFastForwardOn() : l10n.off(), false,
                &GameEmulatorScreenModel::toggleFastForward});
    out.append({l10n.gameControllerSettings(), QStringLiteral("sports_esports"), {}, false,
                &GameEmulatorScreenModel::openControllerSettings});
    out.append({l10n.gameEmulatorSettings(), QStringLiteral("tune"), {}, false, &GameEmulatorScreenModel::openSettings});
    // Goes through requestExit(), which may ask first, whereas the confirmation's own exit row
    // calls exitAction() directly.
    out.append({l10n.exit(), QStringLiteral("close"), {}, true, &GameEmulatorScreenModel::requestExit});
    return out;
}

QVariantList GameEmulatorScreenModel::menuRows() const
{
    QVariantList rows;
    for (const MenuEntry &e : entries())
        rows.append(QVariantMap{{"label", e.label}, {"icon", e.icon}, {"value", e.value}, {"warning", e.warning}});
    return rows;
}

QVariantList GameEmulatorScreenModel::settingsRows() const { return m_settings.rows(); }
QString GameEmulatorScreenModel::pickerTitle() const { return m_settings.pickerTitle(); }
QVariantList GameEmulatorScreenModel::pickerRows() const { return m_settings.pickerRows(); }

// The pointer is kept twice: the session uses its own for scripts, and this model uses m_page for
// the queries of the settings and the controls watch. Both must change together. The page is not
// owned here.
void GameEmulatorScreenModel::attachPage(EmulatorPage *page)
{
    m_page = page;
    if (m_session)
        m_session->attachPage(page);
}

void GameEmulatorScreenModel::pageCreated() { attachPage(m_channel.get()); }

// The channel object survives the view, so a view created later attaches the same channel again
// through pageCreated().
void GameEmulatorScreenModel::pageRemoved()
{
    if (m_channel)
        m_channel->pageLost();
    attachPage(nullptr);
}

void GameEmulatorScreenModel::mainFrameLoadFailed(const QString &description)
{
    if (m_session)
        m_session->mainFrameLoadFailed(description);
}

// Reported as a failed page load, so a missing web view module reaches the user by the same path
// as an unreachable page.
void GameEmulatorScreenModel::webViewMissing()
{
    if (m_session && m_l10n)
        m_session->mainFrameLoadFailed(m_l10n->gameEmulatorViewMissing());
}

void GameEmulatorScreenModel::mainFrameHttpError(int status)
{
    if (m_session)
        m_session->mainFrameHttpError(status);
}

void GameEmulatorScreenModel::rendererGone(bool killed, int exitCode)
{
    if (m_channel)
        m_channel->pageLost();
    if (m_session)
        m_session->rendererGone(killed, exitCode);
}

bool GameEmulatorScreenModel::allowsNavigation(const QUrl &url, bool mainFrame) const
{
    return m_session && m_session->allowsNavigation(url, mainFrame);
}

QString GameEmulatorScreenModel::onPageOriginOnly(const QString &script) const
{
    return EmulatorPageChannel::onOriginOnly(script, playerUrl());
}

// Reads the script that the Qt WebChannel module ships as a resource. If the module is not linked
// in, the result is an empty string and a warning in the log.
QString GameEmulatorScreenModel::channelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcGames) << "[GameEmulatorScreen] The web channel's library is missing";
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Refuses unless every condition holds: a session exists, the address belongs to the page's origin
// and the services can look up confirmed certificates. The origin is tested before the lookup, so
// other hosts do not reach it.
bool GameEmulatorScreenModel::acceptsCertificate(const QUrl &url, const QByteArray &derCertificate) const
{
    if (!m_session || !m_session->isPageOrigin(url) || !m_services || !m_services->confirmedCertificate)
        return false;
    return m_services->confirmedCertificate(url, derCertificate);
}

// Without a session the script is dropped without a message, so callers need no check of their
// own.
void GameEmulatorScreenModel::runOnPage(const QString &script)
{
    if (m_session)
        m_session->runOnPage(script);
}

void GameEmulatorScreenModel::showMessage(const QString &text) const
{
    if (m_services && m_services->showMessage)
        m_services->showMessage(text);
}

// ---- input ----------------------------------------------------------------

void GameEmulatorScreenModel::padButton(const QString &label, bool pressed, const QVariantMap &device)
{
    // Noted before any routing, so the session hears of desktop gamepad use even when a menu takes
    // the button.
    if (m_session)
        m_session->noteDesktopPadInput();
    // While the page's controller settings show, buttons go there with their original label and
    // skip handleGamepad(), so Start and Select neither count for the hold nor move a menu.
    if (m_controlsOpen) {
        runOnPage(emulator_page::controlInput(label, pressed, device));
        return;
    }
    handleGamepad(padButtonForLabel(label), pressed, true, label, device);
}

// Keys and taps from QML count as not from the desktop: they work the menus and the hold, but
// handleGamepad() does not forward them to the page.
void GameEmulatorScreenModel::press(Pad button, bool pressed) { handleGamepad(padOf(button), pressed, false); }

// Offers a button to the hold, then the settings panel, then the menu, and last the page. Settings
// and menu act on presses and swallow releases, so one push of a button does one step.
void GameEmulatorScreenModel::handleGamepad(EmulatorPadButton button, bool pressed, bool fromDesktop,
                                            const QString &label, const QVariantMap &device)
{
    using B = EmulatorPadButton;
    // Recorded before the menu branches return, so a release that happens while a menu is open
    // still clears the held state. There is no return here: the button also goes on to the
    // branches below.
    if (button == B::start || button == B::select) {
        m_hold.press(button == B::start, pressed);
        updateHold();
        emit changed();
    }
    if (m_settings.isOpen()) {
        if (!pressed)
            return;
        // A true result means the press asks to close the panel; otherwise the panel may have
        // moved or changed a value, and the view is told.
        if (m_settings.press(button))
            closeSettings();
        else
            emit changed();
        return;
    }
    if (m_overlayOpen) {
        if (!pressed)
            return;
        if (button == B::up || button == B::down)
            move(button == B::up ? -1 : 1);
        else if (button == B::confirm)
            activate();
        else if (button == B::cancel)
            closeOverlay(true);
        return;
    }
    // What is left is meant for the game, and just desktop buttons with a label can be sent on.
    if (m_controlsOpen || !fromDesktop || label.isEmpty())
        return;
    // Keeps the menu combination out of the game. If Start goes down first it is forwarded, since
    // one button alone is held; Select pressed next makes both held and is held back.
    if (m_hold.bothHeld() && (button == B::start || button == B::select))
        return;
    runOnPage(emulator_page::gamepadInput(label, pressed, device));
}

void GameEmulatorScreenModel::updateHold()
{
    // The callback reads the state again when it runs, because a button may have been released or
    // a menu opened by other means since the hold began.
    m_hold.update(menuOpen(), [this] {
        if (m_hold.bothHeld() && !menuOpen())
            openMenu();
        emit changed();
    });
}

// The order carries the rules: a fatal error leaves at once without asking, the confirmation comes
// before the menu it belongs to, and the picker before the settings panel beneath it. Swapping a
// pair would close the outer layer first.
void GameEmulatorScreenModel::makeBackSequence()
{
    m_back.addWhen([this] { return !fatalError().isEmpty(); }, [this] { exitAction(); });
    m_back.addWhen([this] { return m_overlayOpen && m_exitConfirm; }, [this] { cancelExitConfirmation(); });
    m_back.addWhen([this] { return m_settings.pickerOpen(); }, [this] { closePicker(); });
    // Passes Back to the page's own panel instead of clearing m_controlsOpen here; the flag stays
    // set until controlsClosed() runs.
    m_back.addWhen([this] { return m_controlsOpen; },
                   [this] { runOnPage(emulator_page::controlInput(QStringLiteral("BACK"), true, std::nullopt)); });
    m_back.addWhen([this] { return m_settings.isOpen(); }, [this] { closeSettings(); });
    m_back.addWhen([this] { return m_overlayOpen; }, [this] { closeOverlay(true); });
}

// Also reached from the route's pop guard, so leaving by Back while playing opens the menu instead
// of ending the game.
void GameEmulatorScreenModel::backRequested()
{
    if (!m_back.press())
        openMenu();
}

void GameEmulatorScreenModel::openMenu()
{
    // A second call leaves the selected row and an open exit confirmation as they are.
    if (m_overlayOpen)
        return;
    // Stopped so that a hold still counting does not fire behind the menu.
    m_hold.stop();
    m_overlayOpen = true;
    m_overlayIndex = 0;
    emit changed();
    runOnPage(emulator_page::pause(true));
}

// Pass false when another layer takes over and the game must stay paused. If the menu is already
// closed nothing is sent, so a save that finishes after the user resumed does not unpause a second
// time.
void GameEmulatorScreenModel::closeOverlay(bool resume)
{
    if (!m_overlayOpen)
        return;
    m_overlayOpen = false;
    m_exitConfirm = false;
    emit changed();
    if (resume)
        runOnPage(emulator_page::pause(false));
}

// A tap beside the exit confirmation closes the whole menu and resumes play, while Back there
// returns to the menu. With the controller settings showing, closeOverlay() finds no open menu and
// does nothing.
void GameEmulatorScreenModel::dismissLayer()
{
    if (m_settings.pickerOpen())
        closePicker();
    else if (m_settings.isOpen())
        closeSettings();
    else
        closeOverlay(true);
}

void GameEmulatorScreenModel::move(int step)
{
    // Wraps at both ends. With 8 rows, moving up from row 0 gives (-1 % 8 + 8) % 8 = 7, the last
    // row; moving down from 7 gives 8 % 8 = 0.
    m_overlayIndex = wrapped(m_overlayIndex, step, int(entries().size()));
    emit changed();
}

void GameEmulatorScreenModel::activate()
{
    // The list is copied once, so the bounds check and the call see the same rows even though the
    // action may change what entries() returns.
    const QList<MenuEntry> all = entries();
    if (m_overlayIndex >= 0 && m_overlayIndex < all.size())
        (this->*all.at(m_overlayIndex).action)();
}

void GameEmulatorScreenModel::activateMenuRow(int row)
{
    // A tap can arrive after the menu closed or its rows changed, so the row is checked against
    // the current list.
    if (!m_overlayOpen || row < 0 || row >= entries().size())
        return;
    m_overlayIndex = row;
    emit changed();
    activate();
}

// ---- menu actions ---------------------------------------------------------

void GameEmulatorScreenModel::resumeAction() { closeOverlay(true); }

void GameEmulatorScreenModel::saveAction() { runDetached(saveThenClose(), lcGames, "saving a game's state"); }

// The menu stays open while the state is being stored. A failure shows a message, and the menu
// then closes and play resumes either way.
QCoro::Task<void> GameEmulatorScreenModel::saveThenClose()
{
    const FlowTicket alive = m_lifetime.join(this);
    try {
        co_await m_session->saveState();
    } catch (const std::exception &e) {
        qCInfo(lcGames) << "[GameEmulatorScreen] Save state failed:" << e.what();
        if (alive)
            showMessage(m_l10n->gameSaveStateFailed());
    }
    if (alive)
        closeOverlay(true);
}

void GameEmulatorScreenModel::loadAction() { runDetached(loadThenClose(), lcGames, "loading a game's state"); }

// Follows saveThenClose(): the result is awaited under the open menu, and a failed load also ends
// with the game resumed.
QCoro::Task<void> GameEmulatorScreenModel::loadThenClose()
{
    const FlowTicket alive = m_lifetime.join(this);
    try {
        co_await m_session->loadState();
    } catch (const std::exception &e) {
        qCInfo(lcGames) << "[GameEmulatorScreen] Load state failed:" << e.what();
        if (alive)
            showMessage(m_l10n->gameLoadStateFailed());
    }
    if (alive)
        closeOverlay(true);
}

void GameEmulatorScreenModel::restartAction() { runDetached(restartThenClose(), lcGames, "restarting a game"); }

QCoro::Task<void> GameEmulatorScreenModel::restartThenClose()
{
    // Sent before closeOverlay() unpauses, so the restart request goes out ahead of the resume.
    // Nothing is awaited, hence no ticket.
    runOnPage(emulator_page::restart());
    closeOverlay(true);
    co_return;
}

// The menu stays open and its row shows the new value. The flag is this model's own record; it is
// not read back from the page.
void GameEmulatorScreenModel::toggleFastForward()
{
    m_fastForward = !m_fastForward;
    emit changed();
    runOnPage(emulator_page::fastForward(m_fastForward));
}

void GameEmulatorScreenModel::openControllerSettings()
{
    runDetached(openControlsFlow(), lcGames, "opening a game's controller settings");
}

QCoro::Task<void> GameEmulatorScreenModel::openControlsFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    const EmulatorControlsOpening opening = co_await m_session->openControls();
    if (!alive)
        co_return;
    switch (opening) {
    case EmulatorControlsOpening::opened:
        // Closes the menu without unpausing, since the game stays paused behind the controller
        // settings until controlsClosed(). In the other two cases the menu remains open under the
        // message.
        closeOverlay(false);
        m_controlsOpen = true;
        emit changed();
        watchForControlsClose();
        break;
    case EmulatorControlsOpening::noAnswer:
        showMessage(m_l10n->gameControlsUnreachable());
        break;
    case EmulatorControlsOpening::unsupported:
        showMessage(m_l10n->gameControlsNeedNewerPlayer());
        break;
    }
}

// Asks the page at each kControlsWatch interval whether its panel still shows, which catches a
// close that the session did not signal. The timer repeats and stops itself once m_controlsOpen is
// false.
void GameEmulatorScreenModel::watchForControlsClose()
{
    if (!m_controlsWatch)
        return;
    m_controlsWatch->stop();
    m_controlsWatch->start(kControlsWatch, true, [this] {
        if (!m_controlsOpen) {
            m_controlsWatch->stop();
            return;
        }
        // Keeps one query in flight. If an answer takes 1000 ms, the ticks at 400 and 800 ms after
        // it began are skipped.
        if (!m_pollRunning)
            runDetached(pollControls(), lcGames, "watching a game's controller settings");
    });
}

QCoro::Task<void> GameEmulatorScreenModel::pollControls()
{
    const FlowTicket alive = m_lifetime.join(this);
    EmulatorPage *page = m_page;
    if (!page)
        co_return;
    m_pollRunning = true;
    QVariant answer;
    bool answered = true;
    try {
        answer = co_await page->query(emulator_page::controlsStillOpenQuery());
    } catch (const std::exception &) {
        answered = false;
    }
    // Tested before m_pollRunning is cleared, because that write would touch a destroyed model.
    if (!alive)
        co_return;
    m_pollRunning = false;
    // Only a plain boolean false counts as closed. A failed query or an answer of another type
    // leaves the panel marked open, and the next tick asks again.
    if (answered && answer.typeId() == QMetaType::Bool && !answer.toBool())
        controlsClosed(QStringLiteral("close"));
}

// Can be reached from the session's signal and from the poll for the same close; the
// m_controlsOpen check lets the first one through and drops the second. The reason "back" leads to
// the menu with the game paused, and any other reason resumes play.
void GameEmulatorScreenModel::controlsClosed(const QString &reason)
{
    if (m_controlsWatch)
        m_controlsWatch->stop();
    if (!m_controlsOpen)
        return;
    m_controlsOpen = false;
    emit changed();
    if (m_session)
        m_session->registerGamepads();
    if (reason == QLatin1String("back"))
        openMenu();
    else
        runOnPage(emulator_page::pause(false));
}

void GameEmulatorScreenModel::openSettings() { runDetached(openSettingsFlow(), lcGames, "opening a game's settings"); }

QCoro::Task<void> GameEmulatorScreenModel::openSettingsFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    EmulatorPage *page = m_page;
    if (!page)
        co_return;
    QList<EmulatorOption> options;
    try {
        const QVariant answer = co_await page->query(emulator_page::optionsQuery());
        if (answer.typeId() == QMetaType::QString && !answer.toString().isEmpty())
            options = readEmulatorOptions(answer.toString());
    } catch (const std::exception &e) {
        // A failed read is not fatal: the panel still opens, with an empty option list.
        qCInfo(lcGames) << "[GameEmulatorScreen] Options read failed:" << e.what();
    }
    if (!alive)
        co_return;
    m_settings.open(std::move(options));
    // No resume is sent, so the game stays paused behind the panel. m_overlayIndex is kept, so
    // closeSettings() brings the menu back on the row that opened it.
    m_overlayOpen = false;
    m_exitConfirm = false;
    emit changed();
}

void GameEmulatorScreenModel::requestExit()
{
    // After a fatal error, or before a page address exists, the question about saving is skipped
    // and the exit starts directly.
    if (!fatalError().isEmpty() || playerUrl().isEmpty()) {
        exitAction();
        return;
    }
    m_exitConfirm = true;
    m_overlayIndex = 0;
    emit changed();
}

void GameEmulatorScreenModel::cancelExitConfirmation()
{
    m_exitConfirm = false;
    m_overlayIndex = 0;
    emit changed();
}

void GameEmulatorScreenModel::saveAndExit() { runDetached(saveAndExitFlow(), lcGames, "saving and leaving a game"); }

QCoro::Task<void> GameEmulatorScreenModel::saveAndExitFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    bool saved = false;
    try {
        saved = co_await m_session->saveState();
    } catch (const std::exception &e) {
        qCInfo(lcGames) << "[GameEmulatorScreen] Save & exit: the state was not stored:" << e.what();
    }
    if (!alive)
        co_return;
    // An exception and a false result end up the same: the user gets a message and stays in the
    // confirmation, so the game is not left without the requested save.
    if (!saved) {
        showMessage(m_l10n->gameSaveStateStillPlaying());
        co_return;
    }
    co_await exitFlow(true);
}

void GameEmulatorScreenModel::exitAction() { runDetached(exitFlow(false), lcGames, "leaving a game"); }

// The common end of both exits. A second request while the session is already exiting returns at
// once, so a repeated press does not run the exit twice.
QCoro::Task<void> GameEmulatorScreenModel::exitFlow(bool stateAlreadySaved)
{
    if (!m_session || m_session->exiting())
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    co_await m_session->exit(stateAlreadySaved);
    if (!alive)
        co_return;
    // System bars and screensaver are given back before the view is told to leave, rather than
    // waiting for the destructor.
    if (m_takeover) {
        m_takeover->restoreSystemUi();
        m_takeover->releaseScreensaver();
    }
    emit leave();
}

// ---- settings panel and picker --------------------------------------------

void GameEmulatorScreenModel::closePicker()
{
    if (m_settings.closePicker())
        emit changed();
}

// A close that the panel turns down changes nothing; otherwise the menu it was opened from
// returns, and the game remains paused.
void GameEmulatorScreenModel::closeSettings()
{
    if (!m_settings.close())
        return;
    m_overlayOpen = true;
    emit changed();
}

// Changed options reach the page from inside m_settings, which was given runOnPage() as its script
// callback; here the view just learns to read the rows again.
void GameEmulatorScreenModel::tapSettingsRow(int row)
{
    m_settings.tapRow(row);
    emit changed();
}

void GameEmulatorScreenModel::tapPickerRow(int row)
{
    m_settings.tapPickerRow(row);
    emit changed();
}

} // namespace tarvo
