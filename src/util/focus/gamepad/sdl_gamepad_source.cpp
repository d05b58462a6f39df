/*
 * Polls SDL's event queue on a timer while there are subscribers and emits what it finds as
 * normalised gamepad events. The first start loads the SDL table; a start then brings up the
 * controller subsystem and opens the pads already attached, and later arrivals and removals come
 * through poll. Controllers are stored by SDL instance id, whose decimal text is the pad id in
 * events. Beside them are kept the triggers that count as pressed and the inputs away from zero,
 * so that a pad that goes away can be returned to rest. Stopping undoes all this except the loaded
 * table.
 */
#include "util/focus/gamepad/sdl_gamepad_source.h"

#include <async_support/clock.h>

#include <QLoggingCategory>

#include <SDL.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcGamepad, "tarvotv.gamepad")

namespace tarvo {

namespace {
// The gap between the two limits keeps a trigger hovering around one value from flickering: after
// a press at 0.5, easing to 0.4 and back sends nothing more.
constexpr double kTriggerPress = 0.5;
constexpr double kTriggerRelease = 0.3;
} // namespace

SdlGamepadSource::SdlGamepadSource(std::shared_ptr<Clock> clock, QObject *parent)
    : SdlGamepadSource(std::move(clock), Loader(&SdlApi::load), parent)
{
}

SdlGamepadSource::SdlGamepadSource(std::shared_ptr<Clock> clock, Loader loader, QObject *parent)
    : GamepadEventSource(parent)
    , m_timer((clock ? clock : Clock::system())->createTimer())
    , m_loader(std::move(loader))
{
}

SdlGamepadSource::~SdlGamepadSource()
{
    // A source destroyed while still subscribed never gets the last unsubscribe, so it shuts down
    // here.
    stop();
}

std::optional<GamepadButton> SdlGamepadSource::buttonFromSdl(int sdlButton)
{
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Home;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftBumper;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightBumper;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD: return GamepadButton::Touchpad;
    default: return std::nullopt;
    }
}

std::optional<GamepadAxis> SdlGamepadSource::axisFromSdl(int sdlAxis)
{
    switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftStickX;
    case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftStickY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightStickX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightStickY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
    default: return std::nullopt;
    }
}

double SdlGamepadSource::normaliseAxis(GamepadAxis axis, int raw)
{
    // SDL's range is lopsided: -32768 / 32767 falls just below -1 and is clamped.
    const double value = std::clamp(raw / 32767.0, -1.0, 1.0);
    switch (axis) {
    case GamepadAxis::LeftStickY:
    case GamepadAxis::RightStickY:
        return -value; // SDL's Y grows downwards
    case GamepadAxis::LeftTrigger:
    case GamepadAxis::RightTrigger:
        return std::clamp(value, 0.0, 1.0);
    default:
        return value;
    }
}

// One SDL motion gives an axis event and, for a trigger crossing a limit, a button event after it.
// A trigger at raw 16384 (just over 0.5) adds a press, 12000 (about 0.37) adds nothing, and 9830
// (just under 0.3) adds the release.
QList<GamepadEvent> SdlGamepadSource::axisEvents(const QString &gamepadId, int sdlAxis, int raw)
{
    QList<GamepadEvent> events;
    const auto axis = axisFromSdl(sdlAxis);
    if (!axis)
        return events;
    const double value = normaliseAxis(*axis, raw);
    events.append(GamepadEvent::axisEvent(gamepadId, *axis, value));
    if (*axis == GamepadAxis::LeftTrigger || *axis == GamepadAxis::RightTrigger) {
        // Kept per pad and trigger: the left trigger of pad 0 is "0/4".
        const QString key = gamepadId + QLatin1Char('/') + QString::number(int(*axis));
        const bool down = m_triggerDown.value(key);
        const auto button = *axis == GamepadAxis::LeftTrigger ? GamepadButton::LeftTrigger : GamepadButton::RightTrigger;
        if (!down && value >= kTriggerPress) {
            m_triggerDown.insert(key, true);
            events.append(GamepadEvent::buttonEvent(gamepadId, button, true));
        } else if (down && value < kTriggerRelease) {
            m_triggerDown.insert(key, false);
            events.append(GamepadEvent::buttonEvent(gamepadId, button, false));
        }
    }
    return events;
}

std::optional<QList<GamepadDevice>> SdlGamepadSource::connectedGamepads() const
{
    // Nothing is returned only after the library failed to load. Before the first start the map is
    // empty, so the loop never touches the unset m_sdl.
    if (m_unavailable)
        return std::nullopt;
    QList<GamepadDevice> pads;
    QList<int> ids = m_controllers.keys();
    // Sorted as numbers for a steady order, with pad 2 ahead of pad 10.
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        const char *name = m_sdl->gameControllerName(static_cast<SDL_GameController *>(m_controllers.value(id)));
        pads.append({QString::number(id), name ? QString::fromUtf8(name) : QString()});
    }
    return pads;
}

bool SdlGamepadSource::loadApi()
{
    if (m_sdl)
        return true;
    // A failed load is remembered, so the warning is logged once and later starts give up quietly.
    if (m_unavailable)
        return false;
    const SdlApi::Library library = m_loader ? m_loader() : SdlApi::Library{nullptr, QStringLiteral("no SDL2 loader")};
    if (!library.api) {
        m_unavailable = true;
        qCWarning(lcGamepad).noquote() << "game controllers unavailable:" << library.error;
        return false;
    }
    m_sdl = library.api;
    return true;
}

void SdlGamepadSource::start()
{
    if (!loadApi())
        return;
    if (!m_sdlReady) {
        // SDL must not take over signals, and it never owns a focused window here.
        m_sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        m_sdl->setHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The hints come before this call because SDL decides on its signal handlers while
        // initialising.
        if (m_sdl->initSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            qCWarning(lcGamepad) << "game controllers unavailable:" << m_sdl->getError();
            // m_sdlReady stays false and the timer is not started, so the next start tries again,
            // unlike after a failed load.
            return;
        }
        m_sdlReady = true;
        for (int i = 0; i < m_sdl->numJoysticks(); ++i)
            openController(i);
    }
    m_timer->start(std::chrono::milliseconds(kPollIntervalMs), true, [this] { poll(); });
}

void SdlGamepadSource::stop()
{
    m_timer->stop();
    // Reached with nothing to undo when start never succeeded, or when the destructor runs after a
    // normal stop.
    if (!m_sdlReady)
        return;
    // The ids are copied first, because closeController removes entries from the map.
    const QList<int> ids = m_controllers.keys();
    for (int id : ids)
        closeController(id);
    m_sdl->quitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_sdlReady = false;
    m_triggerDown.clear();
    m_heldInputs.clear();
}

void SdlGamepadSource::openController(int deviceIndex)
{
    if (!m_sdl->isGameController(deviceIndex))
        return;
    SDL_GameController *controller = m_sdl->gameControllerOpen(deviceIndex);
    if (!controller)
        return;
    // A device index shifts as pads come and go, while the instance id stays with the pad and is
    // what button, axis and removal events carry.
    const int id = m_sdl->joystickInstanceID(m_sdl->gameControllerGetJoystick(controller));
    // SDL also queues an added event for pads present at start-up, so a pad can arrive here twice.
    // Opening it again raised SDL's reference count, which this close brings back down.
    if (m_controllers.contains(id)) {
        m_sdl->gameControllerClose(controller);
        return;
    }
    m_controllers.insert(id, controller);
    qCInfo(lcGamepad) << "controller connected:" << m_sdl->gameControllerName(controller);
}

void SdlGamepadSource::closeController(int instanceId)
{
    if (void *controller = m_controllers.take(instanceId))
        m_sdl->gameControllerClose(static_cast<SDL_GameController *>(controller));
    // Whatever the unplugged pad held goes back to rest.
    const QList<GamepadEvent> held = m_heldInputs.take(instanceId);
    for (GamepadEvent event : held) {
        // A held trigger has two entries, its axis and its button, and both are sent back to 0.
        event.value = 0.0;
        emit gamepadEvent(event);
    }
}

void SdlGamepadSource::poll()
{
    SDL_Event event;
    // The queue is emptied on each tick, so a burst of input is not spread over later ticks.
    while (m_sdl->pollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL puts the device index in this field; for a removed one it
            // holds the instance id.
            openController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto button = buttonFromSdl(event.cbutton.button);
            if (!button)
                break;
            const QString id = QString::number(event.cbutton.which);
            const GamepadEvent out = GamepadEvent::buttonEvent(id, *button, event.type == SDL_CONTROLLERBUTTONDOWN);
            auto &held = m_heldInputs[event.cbutton.which];
            // Any earlier entry goes first, so a button is listed at most once: a down adds it
            // afresh, an up leaves it out.
            held.removeIf([&](const GamepadEvent &e) { return !e.isAxis && e.button == out.button; });
            if (out.value != 0.0)
                held.append(out);
            emit gamepadEvent(out);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const QString id = QString::number(event.caxis.which);
            const QList<GamepadEvent> events = axisEvents(id, event.caxis.axis, event.caxis.value);
            auto &held = m_heldInputs[event.caxis.which];
            for (const GamepadEvent &out : events) {
                // The kind is compared first because each event leaves its other field at the
                // default; a button event also carries LeftStickX.
                held.removeIf([&](const GamepadEvent &e) {
                    return e.isAxis == out.isAxis && (out.isAxis ? e.axis == out.axis : e.button == out.button);
                });
                // Any nonzero value counts, so a stick resting at 0.02 is also sent to 0 when its
                // pad is unplugged.
                if (out.value != 0.0)
                    held.append(out);
                emit gamepadEvent(out);
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace tarvo
