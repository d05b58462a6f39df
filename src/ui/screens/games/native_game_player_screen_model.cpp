/*
 * Runs the screen of a game played in a native host: it starts a session from the route's
 * arguments, turns keyboard and gamepad input into button masks for it, and lays a pause menu with
 * settings, exit confirmation and controller mapping over it. begin() has to come first; it ties
 * the session's signals, the gamepad events and the page's pop guard to this object and then
 * prepares the session. While the menu is open, directions, confirm and cancel steer the menu or
 * the mapping page instead of the game. Work that waits on the session runs in detached
 * coroutines, which check a lifetime ticket before they touch the object again.
 */
#include "ui/screens/games/native_game_player_screen_model.h"

#include "data/games/game_cores.h"
#include "l10n/app_localizations.h"
#include "playback/games/game_host_channel.h"
#include "playback/games/native_controllers.h"
#include "playback/games/native_game_player.h"
#include "playback/games/native_game_session.h"
#include "data/games/native_controller_mapping.h"
#include "util/focus/gamepad/gamepad_types.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcNativePlayerScreen, "tarvotv.games.nativeplayer")

namespace tarvo {

using namespace games;

namespace {

constexpr quint64 bit(int id) { return quint64(1) << id; }
// These are bit positions in the mask sent to the session, so A (8) is 0x100. The mapping page and
// the buttons the session reports are numbered the same way.
enum RetroPad { B = 0, Y = 1, Select = 2, Start = 3, Up = 4, Down = 5, Left = 6, Right = 7, A = 8, X = 9, L = 10,
                R = 11, L2 = 12, R2 = 13, L3 = 14, R3 = 15 };
constexpr quint32 kRightShift = 0xffe2;

// The second addition of n is needed because % keeps the sign in C++: a step of -1 from row 0 of 5
// gives -1 % 5 = -1, and adding 5 makes it row 4. An empty list gives 0 instead of a division by
// zero.
int wrapped(int index, int step, int n) { return n <= 0 ? 0 : ((index + step) % n + n) % n; }

// The face buttons are crossed: a pad's A gives RetroPad B and its X gives RetroPad Y, and the
// other way round. Start has no bit here because onStartButton() decides what a press of it means.
std::optional<quint64> defaultBit(GamepadButton button)
{
    switch (button) {
    case GamepadButton::A: return bit(B);
    case GamepadButton::B: return bit(A);
    case GamepadButton::X: return bit(Y);
    case GamepadButton::Y: return bit(X);
    case GamepadButton::DpadUp: return bit(Up);
    case GamepadButton::DpadDown: return bit(Down);
    case GamepadButton::DpadLeft: return bit(Left);
    case GamepadButton::DpadRight: return bit(Right);
    case GamepadButton::LeftBumper: return bit(L);
    case GamepadButton::RightBumper: return bit(R);
    case GamepadButton::LeftTrigger: return bit(L2);
    case GamepadButton::RightTrigger: return bit(R2);
    case GamepadButton::Back: return bit(Select);
    case GamepadButton::LeftStick: return bit(L3);
    case GamepadButton::RightStick: return bit(R3);
    case GamepadButton::Start:
    case GamepadButton::Home:
    case GamepadButton::Touchpad: break;
    }
    return std::nullopt;
}

// What a desktop button is to the mapping page.
std::optional<int> retroPadIndexOf(GamepadButton button)
{
    // A gives 0 and B gives 8, the same crossing as in defaultBit(). A button without a number is
    // not passed to the page.
    switch (button) {
    case GamepadButton::DpadUp: return 4;
    case GamepadButton::DpadDown: return 5;
    case GamepadButton::DpadLeft: return 6;
    case GamepadButton::DpadRight: return 7;
    case GamepadButton::A: return 0;
    case GamepadButton::B: return 8;
    default: return std::nullopt;
    }
}

QString navActionOf(GamepadButton button)
{
    switch (button) {
    case GamepadButton::DpadUp: return QStringLiteral("up");
    case GamepadButton::DpadDown: return QStringLiteral("down");
    case GamepadButton::DpadLeft: return QStringLiteral("left");
    case GamepadButton::DpadRight: return QStringLiteral("right");
    case GamepadButton::A: return QStringLiteral("confirm");
    case GamepadButton::B: return QStringLiteral("cancel");
    default: return {};
    }
}

// The bit a mapping binds to a desktop button for the game, if any.
std::optional<quint64> desktopBoundBit(const std::optional<NativeControllerMapping> &mapping, GamepadButton button,
                                       const QString &gameId)
{
    if (!mapping)
        return std::nullopt;
    const Bindings bindings = mapping->bindingsForGame(gameId);
    const auto it = bindings.constFind(desktopButtonCode(button));
    if (it == bindings.constEnd())
        return std::nullopt;
    const int id = int(*it);
    // An id past 63 gives zero and not an empty result: the button is bound, so its default must
    // not step in, but it sets no bit. Shifting a 64-bit value that far would be undefined.
    return id > 63 ? quint64(0) : bit(id);
}

// The bit a desktop button produces: its binding, else its default unless
// the mapping moved that RetroPad button to another physical button.
std::optional<quint64> desktopBitForButton(const std::optional<NativeControllerMapping> &mapping, GamepadButton button,
                                           std::optional<quint64> fallback, const QString &gameId)
{
    if (const auto bound = desktopBoundBit(mapping, button, gameId))
        return bound;
    if (!fallback || !mapping)
        return fallback;
    const Bindings bindings = mapping->bindingsForGame(gameId);
    // This button has no binding of its own here. If the mapping gives RetroPad B to another
    // button, pad A, whose default is B, yields nothing; otherwise two physical buttons would both
    // press B.
    for (const RetroPadButton target : bindings) {
        if (int(target) <= 63 && bit(int(target)) == *fallback)
            return std::nullopt;
    }
    return fallback;
}

} // namespace

// The mapping page's edits go to the session's controllers; the player
// offers no player assignment.
class NativeGamePlayerScreenModel::MappingHost : public ControllerMappingHost {
public:
    explicit MappingHost(NativeGamePlayerScreenModel &model) : m_model(model) {}
    QCoro::Task<void> mappingChanged(QString deviceId, NativeControllerMapping mapping) override
    {
        // The task goes back to the caller, who can wait for it. The type change and the copy
        // below are started detached, so their callers learn no result.
        return m_model.m_session->controllers().updateMapping(std::move(deviceId), std::move(mapping));
    }
    void controllerTypeChanged(const QString &deviceId, int typeId) override
    {
        runDetached(m_model.m_session->controllers().updateControllerType(deviceId, typeId), lcNativePlayerScreen,
                    "controller type");
    }
    void copyMapping(const QString &deviceId) override
    {
        runDetached(m_model.m_session->controllers().copyMapping(deviceId), lcNativePlayerScreen, "copying a mapping");
    }
    void closeMapping() override { m_model.closeMapping(); }

private:
    NativeGamePlayerScreenModel &m_model;
};

// The services have to be given before begin(), which uses them without a check.
NativeGamePlayerScreenModel::NativeGamePlayerScreenModel(QObject *parent) : GamesScreenModel(parent) {}

NativeGamePlayerScreenModel::NativeGamePlayerScreenModel(GamesScreenServices *services, QObject *parent)
    : GamesScreenModel(parent)
{
    giveServices(services);
}

// The order keeps late callbacks out. Tickets are closed first so that waiting coroutines see the
// screen as gone, then the pop guard, the timer and the connections that lead back here are cut,
// and only then does the session go. The takeover handle goes last, as its callback uses the
// session.
NativeGamePlayerScreenModel::~NativeGamePlayerScreenModel()
{
    m_lifetime.close();
    m_mapping.reset();
    if (RoutePage *page = route())
        page->setPopGuard({});
    if (m_holdTimer)
        m_holdTimer->stop();
    // Only a subscription that begin() made is given back, so a model that never began does not
    // upset the source's count.
    if (m_subscribed && m_services && m_services->gamepads) {
        disconnect(m_services->gamepads, nullptr, this, nullptr);
        m_services->gamepads->unsubscribe();
    }
    if (m_session)
        disconnect(m_session.get(), nullptr, this, nullptr);
    m_session.reset();
    m_takeover.reset();
}

void NativeGamePlayerScreenModel::begin(const QVariantMap &args)
{
    NativeGameRequest request;
    request.libraryId = args.value(QStringLiteral("libraryId")).toString();
    request.gameId = args.value(QStringLiteral("gameId")).toString();
    request.serverCore = args.value(QStringLiteral("core")).toString();
    if (request.serverCore.isEmpty())
        request.serverCore = QStringLiteral("nes");
    const QVariant name = args.value(QStringLiteral("name"));
    request.name = name.isNull() ? QString() : name.toString();
    request.fresh = args.value(QStringLiteral("startFresh")).toBool();
    // A missing hardwareRendering counts as true, while a missing startFresh above reads as false.
    request.hardwareRendering = args.value(QStringLiteral("hardwareRendering"), true).toBool();
    m_name = request.name;

    const std::shared_ptr<Clock> clock = m_services->clock ? m_services->clock : Clock::system();
    m_holdTimer = clock->createTimer(TimerAccuracy::precise);
    if (m_services->takeOverForGame) {
        const FlowTicket alive = m_lifetime.join(this);
        // The callback can come before a session exists or after the screen has closed, hence both
        // checks.
        m_takeover = m_services->takeOverForGame([this, alive] {
            if (alive && m_session)
                m_session->pause();
        });
    }
    if (m_services->nativeGame)
        m_session = m_services->nativeGame(request);
    // With no factory, or one that returns nothing, a session is built from an in-process host and
    // the clock alone. The code below can then use m_session without a check.
    if (!m_session) {
        NativeGameSession::Collaborators none;
        none.host = std::make_shared<InProcessGameHost>();
        none.clock = clock;
        m_session = std::make_unique<NativeGameSession>(request, std::move(none));
    }
    connect(m_session.get(), &NativeGameSession::changed, this, [this] {
        // A failure releases the artwork only; the system UI and the screensaver stay taken over
        // until the session leaves.
        if (m_takeover && m_session->phase() == NativeGameSession::Phase::failed)
            m_takeover->releaseArtwork();
        emit changed();
    });
    connect(m_session.get(), &NativeGameSession::leave, this, [this] {
        if (m_takeover) {
            m_takeover->restoreSystemUi();
            m_takeover->releaseScreensaver();
        }
        emit leave();
    });
    connect(m_session.get(), &NativeGameSession::menuPressed, this, &NativeGamePlayerScreenModel::toggleMenu);
    connect(m_session.get(), &NativeGameSession::remotePressed, this, &NativeGamePlayerScreenModel::nav);
    connect(m_session.get(), &NativeGameSession::buttonReported, this, &NativeGamePlayerScreenModel::onHostButton);
    // The controllers can change while the mapping page is open, so each change pushes a new set
    // of inputs into it.
    connect(&m_session->controllers(), &NativeControllers::changed, this, &NativeGamePlayerScreenModel::updateMappingInputs);
    connect(&m_session->controllers(), &NativeControllers::message, this, &NativeGamePlayerScreenModel::showMessage);
    if (m_services->gamepads) {
        connect(m_services->gamepads, &GamepadEventSource::gamepadEvent, this,
                &NativeGamePlayerScreenModel::gamepadEvent);
        m_services->gamepads->subscribe();
        m_subscribed = true;
    }
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The inactive state is passed over: a window that merely loses focus keeps the game
        // running, and only a hidden or suspended application pauses it.
        if (state == Qt::ApplicationActive)
            applicationActive(true);
        else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
            applicationActive(false);
    });
    if (RoutePage *page = route())
        page->setPopGuard([this] {
            // True lets the page go. Until the session is exiting, a pop is refused and turned
            // into an action: without a running game it backs out, otherwise it works like the
            // menu button and goes one layer up or opens the menu. Once exiting, the pop has to
            // pass, or the exit would be held up by its own guard.
            if (!m_session || m_session->exiting())
                return true;
            if (!m_session->running())
                backOut();
            else
                toggleMenu();
            return false;
        });
    // Last, so that signals raised during the preparation already find their receivers.
    m_session->prepare();
}

// ---- what the view shows ---------------------------------------------------

bool NativeGamePlayerScreenModel::preparing() const
{
    return m_session && m_session->phase() == NativeGameSession::Phase::preparing;
}
bool NativeGamePlayerScreenModel::running() const { return m_session && m_session->running(); }
QString NativeGamePlayerScreenModel::status() const { return m_session ? m_session->status() : QString(); }
double NativeGamePlayerScreenModel::progress() const { return m_session ? m_session->progress() : -1; }
QString NativeGamePlayerScreenModel::fatalError() const { return m_session ? m_session->fatalError() : QString(); }
// Without a session this is 4:3, the same value NativeGamePicture starts with.
double NativeGamePlayerScreenModel::aspect() const { return m_session ? m_session->aspect() : 4.0 / 3.0; }
QString NativeGamePlayerScreenModel::coreMessage() const
{
    // A fatal error takes the place of the core's own message, so the two are not shown together.
    return m_session && m_session->fatalError().isEmpty() ? m_session->coreMessage() : QString();
}
QObject *NativeGamePlayerScreenModel::frames() const { return m_session ? m_session->player() : nullptr; }

bool NativeGamePlayerScreenModel::settingsOffered() const
{
    return m_session && m_session->optionsOffer() == NativeGameSession::OptionsOffer::yes;
}

QString NativeGamePlayerScreenModel::failureHint() const
{
    if (!m_session || m_session->fatalError().isEmpty())
        return {};
    switch (m_session->optionsOffer()) {
    case NativeGameSession::OptionsOffer::yes:
        return QStringLiteral("The emulator settings may be reached below. You can reset to defaults and/or change them "
                              "to try and fix it (e.g. RDP Plugin setting).");
    case NativeGameSession::OptionsOffer::no:
        return QStringLiteral("This core's settings cannot be changed on this device. Open the game's details screen "
                              "and switch it to \"EmulatorJS (WebView)\".");
    // While it is not known whether the core has settings, the hint below promises neither that
    // they can be reached nor that they cannot.
    case NativeGameSession::OptionsOffer::unknown: break;
    }
    return QStringLiteral("Open the game's details screen and switch it to \"EmulatorJS (WebView)\" if this keeps "
                          "failing.");
}

QString NativeGamePlayerScreenModel::failureFooter() const
{
    // The hint for reachable settings is the only one that does not name the switch to the other
    // player, so the footer adds it in that case alone.
    return settingsOffered() ? QStringLiteral("If that does not help, open the game's details screen and switch it to "
                                              "\"EmulatorJS (WebView)\".")
                             : QString();
}

// Works out the top layer from separate flags, deepest first. The picker must be tested before the
// settings, as m_settingsOpen stays true beneath it. Main is also the answer while the menu is
// closed, so callers that care have to test m_menuOpen themselves. Title, rows and selection all
// switch on this value and have to agree on it.
NativeGamePlayerScreenModel::Layer NativeGamePlayerScreenModel::layer() const
{
    if (m_mapping)
        return Mapping;
    if (m_pickerOption)
        return Picker;
    if (m_settingsOpen)
        return Settings;
    return m_exitConfirm ? ExitConfirm : Main;
}

QString NativeGamePlayerScreenModel::menuTitle() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (layer()) {
    case Mapping: return l10n.gameControllerMapping();
    // value() gives a default option, and so an empty title, if the index no longer fits the list.
    case Picker: return m_options.value(*m_pickerOption).label;
    case Settings: return l10n.gameEmulatorSettings();
    case Main:
    case ExitConfirm: break;
    }
    return m_name.isEmpty() ? l10n.gamePaused() : m_name;
}

QString NativeGamePlayerScreenModel::menuText() const
{
    if (layer() == ExitConfirm)
        return QStringLiteral("Exit this game? Progress since the last save will be lost.");
    if (layer() == Settings && m_options.isEmpty())
        return currentAppLocalizations().gameNoCoreOptions();
    return {};
}

QStringList NativeGamePlayerScreenModel::rows() const
{
    QStringList out;
    switch (layer()) {
    case Picker:
        return m_options.value(*m_pickerOption).choices;
    case Settings:
        for (const GameCoreOption &o : m_options)
            out << o.label + QStringLiteral(":  ") + o.current;
        return out;
    case Mapping: return out;
    case Main:
    case ExitConfirm: break;
    }
    // Main and ExitConfirm both list actions(), in the order by which confirm() picks the action
    // to run.
    for (const Action &a : actions())
        out << a.label;
    return out;
}

int NativeGamePlayerScreenModel::selectedRow() const
{
    switch (layer()) {
    case Picker: return m_pickerRow;
    case Settings: return m_settingsRow;
    case Mapping: return -1;
    case Main:
    case ExitConfirm: break;
    }
    // Main and ExitConfirm share this one row number, so it is set to 0 whenever the confirmation
    // opens or is cancelled.
    return m_mainRow;
}

int NativeGamePlayerScreenModel::destructiveRow() const
{
    if (layer() != ExitConfirm)
        return -1;
    const QList<Action> list = actions();
    // Looked up by its flag, so the actions can be reordered freely; as they stand the result is
    // 2.
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].destructive)
            return i;
    }
    return -1;
}

int NativeGamePlayerScreenModel::checkedRow() const
{
    if (layer() != Picker)
        return -1;
    const GameCoreOption option = m_options.value(*m_pickerOption);
    // A current value that is not among the choices gives -1, which marks no row, just as outside
    // the picker.
    return int(option.choices.indexOf(option.current));
}

QList<NativeGamePlayerScreenModel::Action> NativeGamePlayerScreenModel::actions() const
{
    // requestExit() selects row 0, so a second confirm press right after choosing Exit runs the
    // first entry, which keeps the game going.
    if (m_exitConfirm)
        return {{QStringLiteral("Keep playing"), &NativeGamePlayerScreenModel::cancelExitConfirmation},
                {QStringLiteral("Save & exit"), &NativeGamePlayerScreenModel::saveAndExitAction},
                {QStringLiteral("Exit game"), &NativeGamePlayerScreenModel::exitAction, true}};
    return mainActions();
}

QList<NativeGamePlayerScreenModel::Action> NativeGamePlayerScreenModel::mainActions() const
{
    // Built anew on each call because its content varies: the fast-forward label follows
    // m_fastForward, and the mapping row is there only while the session has a device to remap.
    // That row moves the ones after it, so Emulator settings is row 7 without it and row 8 with
    // it.
    QList<Action> list{{QStringLiteral("Resume"), &NativeGamePlayerScreenModel::resumeAction},
            {QStringLiteral("Press Start"), &NativeGamePlayerScreenModel::pressStartAction},
            {QStringLiteral("Press Select"), &NativeGamePlayerScreenModel::pressSelectAction},
            {QStringLiteral("Save state"), &NativeGamePlayerScreenModel::saveStateAction},
            {QStringLiteral("Load state"), &NativeGamePlayerScreenModel::loadStateAction},
            {m_fastForward == 2 ? QStringLiteral("Fast-forward: On") : QStringLiteral("Fast-forward: Off"),
             &NativeGamePlayerScreenModel::fastForwardAction},
            {QStringLiteral("Restart"), &NativeGamePlayerScreenModel::restartAction}};
    if (m_session && !m_session->remappableDevices().isEmpty())
        list.append({currentAppLocalizations().gameControllerMapping(), &NativeGamePlayerScreenModel::openMappingAction});
    list.append({{QStringLiteral("Emulator settings"), &NativeGamePlayerScreenModel::openSettingsAction},
                 {QStringLiteral("Reset emulator settings"), &NativeGamePlayerScreenModel::resetSettingsAction},
                 {QStringLiteral("Exit"), &NativeGamePlayerScreenModel::requestExit}});
    return list;
}

void NativeGamePlayerScreenModel::showMessage(const QString &text) const
{
    // Without services or a handler the text is dropped, so callers need no check of their own.
    if (m_services && m_services->showMessage)
        m_services->showMessage(text);
}

// ---- input -------------------------------------------------------------------

void NativeGamePlayerScreenModel::sendMask()
{
    // Sends mask() as it stands, so a caller has to update its own part of the state first.
    if (m_session)
        m_session->sendMask(mask());
}

// Returns whether the key was used. The stages come in a fixed order: no running game, back keys,
// mapping page, menu, game. A key that the mapping page or the menu does not know falls through to
// the next stage.
bool NativeGamePlayerScreenModel::key(int key, bool pressed, bool autoRepeat, quint32 nativeVirtualKey)
{
    const bool backKey = key == Qt::Key_Escape || key == Qt::Key_Backspace || key == Qt::Key_Back;
    // Without a running game the keys move between the failure view's
    // buttons, and back leaves.
    if (!running()) {
        if (backKey && pressed && !autoRepeat)
            backOut();
        // A back key is claimed on release and repeat too, although nothing happens then, so that
        // it does not travel on to another handler.
        return backKey;
    }
    // Only the press counts. The release of a back key passes through the stages below, matches
    // none and returns false.
    if (pressed && backKey) {
        if (!autoRepeat)
            toggleMenu();
        return true;
    }
    // The page is told of releases as well as presses, unlike the menu below, which acts on
    // presses alone.
    if (m_mapping && !autoRepeat) {
        switch (key) {
        case Qt::Key_Up: return toMapping(4, pressed);
        case Qt::Key_Down: return toMapping(5, pressed);
        case Qt::Key_Left: return toMapping(6, pressed);
        case Qt::Key_Right: return toMapping(7, pressed);
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: return toMapping(0, pressed);
        default: break;
        }
    }
    // Auto-repeat is let through here, so a held arrow key runs through the rows.
    if (m_menuOpen && pressed) {
        switch (key) {
        case Qt::Key_Up: moveSelection(-1); return true;
        case Qt::Key_Down: moveSelection(1); return true;
        case Qt::Key_Left: changeValue(-1); return true;
        case Qt::Key_Right: changeValue(1); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: confirm(); return true;
        default: break;
        }
    }
    // With the menu open and no mapping page, a release still gets here. It clears the bit of a
    // key that was held when the menu came up, which would otherwise stay pressed after the game
    // resumes.
    std::optional<int> id;
    switch (key) {
    case Qt::Key_Up: id = Up; break;
    case Qt::Key_Down: id = Down; break;
    case Qt::Key_Left: id = Left; break;
    case Qt::Key_Right: id = Right; break;
    case Qt::Key_Z: id = B; break;
    case Qt::Key_X: id = A; break;
    case Qt::Key_A: id = Y; break;
    case Qt::Key_S: id = X; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: id = Start; break;
    case Qt::Key_Shift:
        // Qt reports both Shift keys as Key_Shift, so only the native key value tells the right
        // one apart. The left one gets no id and is returned as unused.
        if (nativeVirtualKey == kRightShift)
            id = Select;
        break;
    case Qt::Key_Q: id = L; break;
    case Qt::Key_W: id = R; break;
    default: break;
    }
    if (!id || autoRepeat)
        return false;
    // Up is bit 4, so its press adds 0x10 and its release takes away just that, leaving other held
    // keys as they are.
    if (pressed)
        m_keyboardMask |= bit(*id);
    else
        m_keyboardMask &= ~bit(*id);
    sendMask();
    return true;
}

void NativeGamePlayerScreenModel::gamepadEvent(const GamepadEvent &event)
{
    if (!event.isAxis) {
        const bool pressed = event.value != 0;
        // Start is taken out before the menu check because it both opens and closes the menu. With
        // the mapping page open it goes on as an ordinary button, for which retroPadIndexOf() has
        // no number, so nothing happens.
        if (event.button == GamepadButton::Start && !m_mapping) {
            onStartButton(pressed);
            return;
        }
        if (m_menuOpen) {
            // Releases are not tracked while the menu is open. The first button event handled here
            // therefore clears what was held when the menu came up, or the game would go on with
            // those buttons stuck.
            if (m_padMask || m_analogMask) {
                m_padMask = 0;
                m_analogMask = 0;
                sendMask();
            }
            if (m_mapping) {
                const std::optional<int> index = retroPadIndexOf(event.button);
                if (index)
                    toMapping(*index, pressed);
                return;
            }
            if (pressed) {
                const QString action = navActionOf(event.button);
                if (!action.isEmpty())
                    nav(action);
            }
            return;
        }
        const std::optional<quint64> b = bitForGamepadButton(event.gamepadId, event.button);
        // Empty means the button has no role in this game. A binding past 63 comes back as zero
        // instead, goes on and leaves the mask unchanged.
        if (!b)
            return;
        if (pressed)
            m_padMask |= *b;
        else
            m_padMask &= ~*b;
        sendMask();
        return;
    }
    // Sticks and triggers do not steer the menu; their movement is dropped while it is open.
    if (m_menuOpen)
        return;
    switch (event.axis) {
    case GamepadAxis::LeftStickX: setStickBits(bit(Left), bit(Right), event.value); break;
    // Down is the negative side of this axis: -0.7 presses Down and 0.7 presses Up.
    case GamepadAxis::LeftStickY: setStickBits(bit(Down), bit(Up), event.value); break;
    case GamepadAxis::LeftTrigger:
        setTriggerBit(event.gamepadId, GamepadButton::LeftTrigger, bit(L2), event.value);
        break;
    case GamepadAxis::RightTrigger:
        setTriggerBit(event.gamepadId, GamepadButton::RightTrigger, bit(R2), event.value);
        break;
    case GamepadAxis::RightStickX:
    case GamepadAxis::RightStickY: return;
    }
    sendMask();
}

std::optional<quint64> NativeGamePlayerScreenModel::bitForGamepadButton(const QString &padId, GamepadButton button) const
{
    return desktopBitForButton(m_session->mappingOf(games::desktopControllerDeviceId(padId)), button, defaultBit(button),
                               m_session->request().gameId);
}

// Both bits are cleared first, so a stick that swings from -0.8 to 0.8 between two events does not
// hold both directions. Values strictly between -0.5 and 0.5 press neither.
void NativeGamePlayerScreenModel::setStickBits(quint64 negativeBit, quint64 positiveBit, double value)
{
    m_analogMask &= ~(negativeBit | positiveBit);
    if (value <= -0.5)
        m_analogMask |= negativeBit;
    else if (value >= 0.5)
        m_analogMask |= positiveBit;
}

// Remembers the bit last used for each pad and trigger, because the mapping can change while a
// trigger is held. If it stood for L2 (bit 12) and now stands for R (bit 11), bit 12 is cleared
// here; later events would only name bit 11 and leave the old one pressed.
void NativeGamePlayerScreenModel::setTriggerBit(const QString &padId, GamepadButton trigger, quint64 defaultBit,
                                                double value)
{
    // The pad is part of the key, so the same trigger on two pads is remembered separately.
    const QString key = padId + QLatin1Char('|') + QString::number(int(trigger));
    const quint64 b = desktopBoundBit(m_session->mappingOf(games::desktopControllerDeviceId(padId)), trigger,
                                      m_session->request().gameId)
                          .value_or(defaultBit);
    const auto last = m_triggerBits.constFind(key);
    if (last != m_triggerBits.constEnd() && *last != b)
        m_analogMask &= ~*last;
    m_triggerBits.insert(key, b);
    if (value >= 0.5)
        m_analogMask |= b;
    else
        m_analogMask &= ~b;
}

// Start has two meanings: a short press goes to the game, and a hold of kStartHold opens the menu.
// Which one applies is not known at the press, so the game gets nothing until the release, and
// then a single pulse. m_startUsedUp marks a press already spent on the menu, whose release must
// send no pulse.
void NativeGamePlayerScreenModel::onStartButton(bool pressed)
{
    if (pressed) {
        if (m_menuOpen) {
            // Without this the release of the same press would also reach the game as Start once
            // the menu has closed.
            m_startUsedUp = true;
            toggleMenu();
            return;
        }
        m_startUsedUp = false;
        m_holdShown = true;
        m_holdTimer->start(kStartHold, false, [this] {
            m_startUsedUp = true;
            m_holdShown = false;
            toggleMenu();
            emit changed();
        });
        emit changed();
        return;
    }
    // Stopped before anything else, so that a short press cannot open the menu after its release.
    m_holdTimer->stop();
    m_holdShown = false;
    if (!m_startUsedUp && m_session)
        m_session->pulseButton(kStart);
    m_startUsedUp = false;
    emit changed();
}

// These numbers are RetroPad ids, so B (0) confirms and A (8) cancels. That matches the desktop
// pad, whose A and B confirm and cancel in navActionOf().
void NativeGamePlayerScreenModel::onHostButton(int index, bool pressed)
{
    if (index == kStart && !m_mapping) {
        onStartButton(pressed);
        return;
    }
    if (m_menuOpen && m_mapping) {
        toMapping(index, pressed);
        return;
    }
    // With the menu closed only Start is handled here; the other buttons change no mask. In the
    // menu a release does nothing, so one press makes one step.
    if (!m_menuOpen || !pressed)
        return;
    switch (index) {
    case Up: nav(QStringLiteral("up")); break;
    case Down: nav(QStringLiteral("down")); break;
    case Left: nav(QStringLiteral("left")); break;
    case Right: nav(QStringLiteral("right")); break;
    case B: nav(QStringLiteral("confirm")); break;
    case A: nav(QStringLiteral("cancel")); break;
    default: break;
    }
}

void NativeGamePlayerScreenModel::applicationActive(bool active)
{
    if (!running() || m_session->exiting())
        return;
    if (!active)
        m_session->pause();
    else if (!m_menuOpen)
        m_session->resume();
}

// ---- the menu ----------------------------------------------------------------

void NativeGamePlayerScreenModel::toggleMenu()
{
    if (!running())
        return;
    // An open menu goes up one layer instead of closing outright, so from the picker it takes
    // three presses to get back to the game: picker, settings, main menu.
    if (m_menuOpen) {
        back();
        return;
    }
    openMenu();
}

// The caller has to make sure that a game is running, as toggleMenu() does. The leftovers of an
// earlier visit are cleared so that the menu starts at its main layer on row 0.
void NativeGamePlayerScreenModel::openMenu()
{
    m_session->pause();
    m_menuOpen = true;
    m_exitConfirm = false;
    m_settingsOpen = false;
    m_pickerOption.reset();
    m_mainRow = 0;
    emit changed();
}

void NativeGamePlayerScreenModel::closeMenu()
{
    // Flows such as saveStateFlow() call this after a wait, when the player may have closed the
    // menu already. Only a menu that was still open sends a resume.
    const bool wasOpen = m_menuOpen;
    if (m_mapping) {
        m_mapping.reset();
        emit mappingChanged();
    }
    m_menuOpen = false;
    m_settingsOpen = false;
    m_exitConfirm = false;
    m_pickerOption.reset();
    if (wasOpen && m_session)
        m_session->resume();
    emit changed();
}

// Undoes one layer at a time. The picker comes before the settings because m_settingsOpen is still
// true beneath it; in the other order the settings would close under an open picker.
void NativeGamePlayerScreenModel::back()
{
    if (!m_menuOpen)
        return;
    if (m_exitConfirm) {
        cancelExitConfirmation();
    } else if (m_pickerOption) {
        m_pickerOption.reset();
        emit changed();
    } else if (m_settingsOpen) {
        m_settingsOpen = false;
        emit changed();
    } else if (m_mapping) {
        // The page is asked first: true means it used the press for a step of its own and stays
        // open.
        if (!m_mapping->handleBack())
            closeMapping();
    } else {
        closeMenu();
    }
}

void NativeGamePlayerScreenModel::nav(const QString &action)
{
    if (action == QLatin1String("menu"))
        toggleMenu();
    else if (!m_menuOpen)
        return;
    else if (m_mapping && action != QLatin1String("cancel")) {
        // An action is a single event, while the page works with presses and releases, so both are
        // sent in one go. Cancel is kept out of this branch so that it reaches back() below.
        static const QHash<QString, int> ids{{QStringLiteral("up"), 4}, {QStringLiteral("down"), 5},
                                             {QStringLiteral("left"), 6}, {QStringLiteral("right"), 7},
                                             {QStringLiteral("confirm"), 0}};
        if (const auto it = ids.constFind(action); it != ids.constEnd()) {
            toMapping(*it, true);
            toMapping(*it, false);
        }
    } else if (action == QLatin1String("up"))
        moveSelection(-1);
    else if (action == QLatin1String("down"))
        moveSelection(1);
    else if (action == QLatin1String("left"))
        changeValue(-1);
    else if (action == QLatin1String("right"))
        changeValue(1);
    else if (action == QLatin1String("confirm"))
        confirm();
    else if (action == QLatin1String("cancel"))
        back();
}

void NativeGamePlayerScreenModel::moveSelection(int step)
{
    // Counted for the layer on top. The main menu without a mapping row has 10 rows, so a step
    // down from row 9 lands on row 0.
    const int n = int(rows().size());
    if (n == 0)
        return;
    switch (layer()) {
    case Picker: m_pickerRow = wrapped(m_pickerRow, step, n); break;
    case Settings: m_settingsRow = wrapped(m_settingsRow, step, n); break;
    case Mapping: return;
    case Main:
    case ExitConfirm: m_mainRow = wrapped(m_mainRow, step, n); break;
    }
    emit changed();
}

// Changes a setting directly from the settings list, without opening the picker. With the picker
// on top, left and right do nothing.
void NativeGamePlayerScreenModel::changeValue(int step)
{
    if (!m_settingsOpen || m_pickerOption || m_settingsRow >= m_options.size())
        return;
    const GameCoreOption &option = m_options[m_settingsRow];
    const int n = int(option.choices.size());
    if (n < 2)
        return;
    // If the current value is not among the choices this is -1, and a step to the right then lands
    // on choice 0.
    const int at = int(option.choices.indexOf(option.current));
    applyOption(m_settingsRow, option.choices[wrapped(at, step, n)]);
}

void NativeGamePlayerScreenModel::confirm()
{
    if (m_pickerOption) {
        // A copy, so that the choice handed to applyOption() stays valid while that function
        // changes m_options.
        const GameCoreOption option = m_options.value(*m_pickerOption);
        if (m_pickerRow < option.choices.size())
            applyOption(*m_pickerOption, option.choices[m_pickerRow]);
        m_pickerOption.reset();
        emit changed();
        return;
    }
    if (m_settingsOpen) {
        // An option with fewer than two choices leaves nothing to pick, so the picker does not
        // open for it.
        if (m_settingsRow < m_options.size() && m_options[m_settingsRow].choices.size() >= 2) {
            m_pickerOption = m_settingsRow;
            // The picker opens on the current value; max() turns the -1 of an unknown value into
            // row 0.
            m_pickerRow = std::max(0, int(m_options[m_settingsRow].choices.indexOf(m_options[m_settingsRow].current)));
            emit changed();
        }
        return;
    }
    const QList<Action> list = actions();
    // The list can have become shorter since the row was set, for example when the last device to
    // remap has gone and its row with it.
    if (m_mainRow >= 0 && m_mainRow < list.size())
        (this->*list[m_mainRow].run)();
}

void NativeGamePlayerScreenModel::tapRow(int row)
{
    // The row is checked against the layer now on top, as a tap can still refer to rows of the
    // layer before. A valid tap selects and confirms in one.
    if (!m_menuOpen || row < 0 || row >= rows().size() || m_mapping)
        return;
    switch (layer()) {
    case Picker: m_pickerRow = row; break;
    case Settings: m_settingsRow = row; break;
    case Mapping: return;
    case Main:
    case ExitConfirm: m_mainRow = row; break;
    }
    confirm();
}

void NativeGamePlayerScreenModel::pressButton(int index)
{
    // Closing the menu comes first, so the pulse goes to a session that has already been told to
    // resume.
    closeMenu();
    if (m_session)
        m_session->pulseButton(index);
}

void NativeGamePlayerScreenModel::resumeAction() { closeMenu(); }

void NativeGamePlayerScreenModel::saveStateAction() { runDetached(saveStateFlow(), lcNativePlayerScreen, "save state"); }

// Sets the pattern for the flows below. The ticket is taken before the first wait, the catch block
// only notes the failure, and members are used again only after the ticket shows that the screen
// is still there.
QCoro::Task<void> NativeGamePlayerScreenModel::saveStateFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    bool failed = false;
    try {
        co_await m_session->persistState();
    } catch (const std::exception &e) {
        qCWarning(lcNativePlayerScreen) << "Save state failed:" << e.what();
        failed = true;
    }
    if (!alive)
        co_return;
    if (failed)
        showMessage(QStringLiteral("Could not save state."));
    // Runs after a failure as well, so the game goes on either way and the message tells the
    // difference.
    closeMenu();
}

void NativeGamePlayerScreenModel::loadStateAction() { runDetached(loadStateFlow(), lcNativePlayerScreen, "load state"); }

QCoro::Task<void> NativeGamePlayerScreenModel::loadStateFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    bool failed = false;
    try {
        co_await m_session->loadSavedState();
    } catch (const std::exception &e) {
        qCWarning(lcNativePlayerScreen) << "Load state failed:" << e.what();
        failed = true;
    }
    if (!alive)
        co_return;
    if (failed)
        showMessage(QStringLiteral("Could not load state."));
    closeMenu();
}

void NativeGamePlayerScreenModel::fastForwardAction()
{
    // Goes back and forth between 1 and 2; a value other than 1 becomes 1. The menu stays open,
    // and its label follows once changed() has the rows read again.
    m_fastForward = m_fastForward == 1 ? 2 : 1;
    m_session->setFastForward(m_fastForward);
    emit changed();
}

void NativeGamePlayerScreenModel::restartAction() { runDetached(restartFlow(), lcNativePlayerScreen, "restart"); }

// Sends the options the menu knows once more and stores them before restarting the core. If no
// options were loaded in this visit to the screen, m_options is empty, both steps fall away and
// only the restart is left.
QCoro::Task<void> NativeGamePlayerScreenModel::restartFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    QString message;
    try {
        // A copy, because the menu can change or replace m_options while the loop waits.
        const QList<GameCoreOption> options = m_options;
        for (const GameCoreOption &o : options) {
            co_await m_session->setOption(o.id, o.current);
            // The session belongs to this object, so the ticket has to be checked after each wait
            // before the next call to it.
            if (!alive)
                co_return;
        }
        co_await persistOptions();
        if (!alive)
            co_return;
        co_await m_session->restartCore();
    } catch (const GameHostError &e) {
        message = e.code() == QLatin1String("restart_unavailable") ? QStringLiteral("Restart is not available for this core.")
                                                                   : QStringLiteral("Could not restart.");
    } catch (const std::exception &e) {
        qCWarning(lcNativePlayerScreen) << "Restart failed:" << e.what();
        message = QStringLiteral("Could not restart.");
    }
    if (!alive)
        co_return;
    if (!message.isEmpty())
        showMessage(message);
    closeMenu();
}

void NativeGamePlayerScreenModel::openSettingsAction()
{
    runDetached(openSettingsFlow(), lcNativePlayerScreen, "emulator settings");
}

QCoro::Task<void> NativeGamePlayerScreenModel::openSettingsFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    QList<GameCoreOption> options;
    bool failed = false;
    try {
        options = co_await m_session->options();
    } catch (const std::exception &e) {
        qCWarning(lcNativePlayerScreen) << "getOptions failed:" << e.what();
        failed = true;
    }
    if (!alive)
        co_return;
    if (failed) {
        showMessage(QStringLiteral("Could not load emulator settings."));
        co_return;
    }
    // The layer opens only once the options have arrived; until then, and after a failure, the
    // main menu stays in place.
    m_options = options;
    m_settingsOpen = true;
    m_settingsRow = 0;
    emit changed();
}

void NativeGamePlayerScreenModel::applyOption(int option, const QString &value)
{
    if (option < 0 || option >= m_options.size())
        return;
    runDetached(m_session->setOption(m_options[option].id, value), lcNativePlayerScreen, "setOption");
    // The new value is shown at once, without waiting for the session to take it. It also has to
    // be in place before persistOptions() starts, because that builds its entries from m_options.
    m_options[option].current = value;
    emit changed();
    runDetached(persistOptions(), lcNativePlayerScreen, "storing the options");
}

QCoro::Task<void> NativeGamePlayerScreenModel::persistOptions()
{
    if (!m_session->hasGamesApi() || !m_session->coreId() || m_options.isEmpty())
        co_return;
    // Writing now would replace stored settings whose content is unknown, so the change holds for
    // this session only.
    if (!m_session->optionsReadable()) {
        showMessage(QStringLiteral("Saved settings could not be read; not overwriting them."));
        co_return;
    }
    const FlowTicket alive = m_lifetime.join(this);
    OptionEntries entries;
    // The full list is stored, not just the option that changed.
    for (const GameCoreOption &o : m_options)
        entries.append({o.id, o.current});
    bool failed = false;
    try {
        // Three growing waits for the write, 4.25 seconds in all if each is used once.
        std::vector<std::chrono::milliseconds> backoff;
        backoff.push_back(std::chrono::milliseconds(250));
        backoff.push_back(std::chrono::milliseconds(1000));
        backoff.push_back(std::chrono::milliseconds(3000));
        co_await m_session->writeOptions(entries, std::move(backoff));
    } catch (const std::exception &e) {
        qCWarning(lcNativePlayerScreen) << "Options not stored:" << e.what();
        // The failure ends here and is not thrown on, so restartFlow() and resetFlow() still
        // restart the core when the options could not be stored.
        failed = true;
    }
    if (alive && failed)
        showMessage(QStringLiteral("Setting applied for now, but not saved."));
}

void NativeGamePlayerScreenModel::resetSettingsAction() { runDetached(resetFlow(), lcNativePlayerScreen, "reset"); }

// Puts each option on its first choice, stores the result and restarts the core. With no options
// there is nothing to restart for, and the menu just closes.
QCoro::Task<void> NativeGamePlayerScreenModel::resetFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    bool failed = false;
    try {
        QList<GameCoreOption> options = co_await m_session->options();
        if (!alive)
            co_return;
        if (!options.isEmpty()) {
            // The loop works on a local list. If it fails half way, the menu's m_options keeps its
            // old values, although the session has already been given some of the new ones.
            for (GameCoreOption &o : options) {
                // first() needs a non-empty list; the exception ends in the handler below and
                // becomes the message that the reset failed.
                if (o.choices.isEmpty())
                    throw std::runtime_error("an option without choices");
                co_await m_session->setOption(o.id, o.choices.first());
                if (!alive)
                    co_return;
                o.current = o.choices.first();
            }
            // Has to come before persistOptions(), which stores what m_options holds.
            m_options = options;
            co_await persistOptions();
            if (!alive)
                co_return;
            co_await m_session->restartCore();
        }
    } catch (const std::exception &e) {
        qCWarning(lcNativePlayerScreen) << "Reset failed:" << e.what();
        failed = true;
    }
    if (!alive)
        co_return;
    if (failed)
        showMessage(QStringLiteral("Could not reset emulator settings."));
    closeMenu();
}

void NativeGamePlayerScreenModel::openMappingAction()
{
    // Kept for closeMapping(), which puts the selection back on the row that opened the page.
    m_mainRowBeforeMapping = m_mainRow;
    m_settingsOpen = false;
    m_pickerOption.reset();
    // Made at the first opening and then kept, so each new page gets the same host.
    if (!m_mappingHost)
        m_mappingHost = std::make_unique<MappingHost>(*this);
    const std::shared_ptr<Clock> clock = m_services && m_services->clock ? m_services->clock : Clock::system();
    m_mapping = std::make_unique<NativeControllerMappingScreenState>(*m_mappingHost,
                                                                     m_services ? m_services->gamepads : nullptr, clock);
    // Fills the page with what is known now, before the signals below make it visible. Later
    // changes come through the controllers' changed signal, which begin() connects to the same
    // method.
    updateMappingInputs();
    emit mappingChanged();
    emit changed();
    runDetached(m_session->refreshControllerMappings(), lcNativePlayerScreen, "controller refresh");
    runDetached(m_session->controllers().refreshInputDescriptors(), lcNativePlayerScreen, "input descriptors");
}

void NativeGamePlayerScreenModel::closeMapping()
{
    if (!m_mapping)
        return;
    // The page may be the caller: it goes once the call is done.
    m_mapping.release()->deleteLater();
    m_mainRow = m_mainRowBeforeMapping;
    emit mappingChanged();
    emit changed();
}

void NativeGamePlayerScreenModel::updateMappingInputs()
{
    // The controllers report changes throughout the game, mostly with no page open to receive
    // them.
    if (!m_mapping || !m_session)
        return;
    const NativeControllers &c = m_session->controllers();
    ControllerMappingInputs inputs;
    inputs.devices = c.devices();
    inputs.mappings = c.mappings();
    // A core that is not known yet is passed as an empty id.
    inputs.coreId = m_session->coreId().value_or(QString());
    inputs.gameId = m_session->request().gameId;
    inputs.typesByPort = c.typesByPort();
    inputs.inputDescriptors = c.inputDescriptors();
    inputs.playerAssignments = c.playerAssignments();
    m_mapping->setInputs(std::move(inputs));
}

bool NativeGamePlayerScreenModel::toMapping(int retroPadId, bool pressed)
{
    if (!m_mapping)
        return false;
    m_mapping->handleButton(retroPadId, pressed);
    // True means that a page was open, not that it had a use for the button; key() returns this as
    // its own result.
    return true;
}

void NativeGamePlayerScreenModel::requestExit()
{
    // Without a running game, or after a fatal error, there is no progress to lose, so the exit
    // starts without a question.
    if (!running() || !fatalError().isEmpty()) {
        runDetached(m_session->exit(), lcNativePlayerScreen, "exit");
        return;
    }
    m_exitConfirm = true;
    m_mainRow = 0;
    emit changed();
}

// The main menu comes back on Resume and not on Exit, where the player left it.
void NativeGamePlayerScreenModel::cancelExitConfirmation()
{
    m_exitConfirm = false;
    m_mainRow = 0;
    emit changed();
}

void NativeGamePlayerScreenModel::saveAndExitAction()
{
    runDetached(saveAndExitFlow(), lcNativePlayerScreen, "save and exit");
}

QCoro::Task<void> NativeGamePlayerScreenModel::saveAndExitFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    // Stays false both when persistState() throws and when it returns false, so the two cases are
    // treated alike below.
    bool stored = false;
    try {
        stored = co_await m_session->persistState();
    } catch (const std::exception &e) {
        qCWarning(lcNativePlayerScreen) << "Save before exit failed:" << e.what();
    }
    if (!alive)
        co_return;
    if (!stored) {
        // The confirmation stays open and the game paused, so the player can still choose to exit
        // without saving.
        showMessage(QStringLiteral("Could not save state. Still playing."));
        co_return;
    }
    // The state just stored is the exit's: it is sent once.
    co_await m_session->exit(true);
}

void NativeGamePlayerScreenModel::exitAction() { runDetached(m_session->exit(), lcNativePlayerScreen, "exit"); }

void NativeGamePlayerScreenModel::backOut()
{
    if (m_session)
        m_session->backOut();
}

void NativeGamePlayerScreenModel::retry()
{
    // The same session is prepared again, with its request and connections kept. Once the phase
    // has moved on from failed, another press does not start a second preparation.
    if (m_session && m_session->phase() == NativeGameSession::Phase::failed)
        m_session->prepare();
}

void NativeGamePlayerScreenModel::openCoreSettingsRequested()
{
    // Without a known core id there are no settings to point to, so no signal goes out.
    if (m_session && m_session->coreId())
        emit openCoreSettings(*m_session->coreId(), m_session->request().serverCore);
}

} // namespace tarvo
