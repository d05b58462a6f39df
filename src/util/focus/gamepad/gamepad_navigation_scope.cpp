/*
 * Turns gamepad events into navigation keys and scroll steps while the scope is listening. Events
 * reach onGamepadEvent, which drops them during suppression; buttons and left-stick zones go
 * through press to the key repeater, right-stick zones to a scroll repeater made on first use. An
 * axis must first pass the rest gate, and a new direction press is checked against recent real
 * keys by the duplicate guard. Starting and stopping handle the guard, the connections and the
 * source subscription together, and both stopping and suppression release whatever is held.
 */
#include "util/focus/gamepad/gamepad_navigation_scope.h"

#include "util/focus/focus_environment.h"
#include "util/focus/focus_scroll.h"
#include "util/focus/global_key_filter.h"
#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QJSEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <climits>
#include <cmath>

namespace tarvo {

GamepadSuppressor *GamepadSuppressor::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<GamepadSuppressor>(engine, [] { return new GamepadSuppressor(nullptr); });
}

int GamepadSuppressor::push()
{
    // The depth before the push is returned, so 0 means this call began the suppression.
    const int previous = m_depth++;
    emit depthChanged();
    return previous;
}

void GamepadSuppressor::pop()
{
    // An unmatched pop is ignored; a negative depth would make the next push fail to suppress.
    if (m_depth <= 0)
        return;
    --m_depth;
    emit depthChanged();
}

int gamepadAxisZone(double value, double threshold)
{
    if (value <= -threshold)
        return -1;
    if (value >= threshold)
        return 1;
    return 0;
}

bool GamepadAxisGate::admit(const QString &gamepadId, GamepadAxis axis, double value)
{
    const QPair<QString, int> key(gamepadId, int(axis));
    // Same limit as the default zone threshold, so the value that opens the gate is itself in zone
    // 0. A stick first reported at 0.8 is refused; once 0.1 has been seen, the next 0.8 passes.
    // Each axis of each pad is tracked separately.
    if (std::abs(value) < 0.5) {
        m_seenAtRest.insert(key);
        return true;
    }
    return m_seenAtRest.contains(key);
}

GamepadDuplicateGuard::GamepadDuplicateGuard(GlobalKeyFilter &keys, Clock *clock)
    : m_keys(&keys)
    , m_clock(clock ? clock : Clock::system().get())
{
}

void GamepadDuplicateGuard::start()
{
    if (m_handlerId)
        return;
    m_handlerId = m_keys->addHandler(GlobalKeyFilter::Stage::BeforeDelivery, INT_MIN + 2,
                                                          [this](const DpadKeyInput &input) {
                                                              noteKey(input);
                                                              return false;
                                                          });
}

void GamepadDuplicateGuard::stop()
{
    if (m_handlerId)
        m_keys->removeHandler(m_handlerId);
    m_handlerId = 0;
    m_lastRealKeyMs.clear();
}

void GamepadDuplicateGuard::noteKey(const DpadKeyInput &input)
{
    // The gamepad's own keys also travel through the filter; noting them would make a quick second
    // press look like a duplicate of the first. Real repeats do count and renew the time.
    if (input.phase == KeyPhase::Up || GamepadKeySynthesizer::isSynthetic(input.scanCode))
        return;
    m_lastRealKeyMs.insert(input.key, m_clock->elapsedMs());
}

bool GamepadDuplicateGuard::shouldDrop(int logicalKey) const
{
    const auto it = m_lastRealKeyMs.constFind(logicalKey);
    // The window's end is open: a key noted at 1000 ms drops a press at 1049 but not at 1050.
    return it != m_lastRealKeyMs.cend() && m_clock->elapsedMs() - *it < kWindowMs;
}

// The clock is used as given, with no fallback to the system's, so it must not be null; the scope
// passes its already resolved one.
GamepadScrollRepeater::GamepadScrollRepeater(Fire fire, Clock *clock)
    : m_fire(std::move(fire))
    , m_clock(clock)
{
}

GamepadScrollRepeater::~GamepadScrollRepeater()
{
    stop();
}

void GamepadScrollRepeater::onAxis(GamepadAxis axis, double value)
{
    const int zone = gamepadAxisZone(value);
    // Only a change of zone acts. Going from 0.6 to 0.9 leaves the running timer alone, while 0.9
    // to -0.9 drops it, fires once with -1 and starts another. An axis not seen before counts as
    // being in zone 0.
    if (zone == m_zones.value(int(axis), 0))
        return;
    m_zones.insert(int(axis), zone);
    m_timers.erase(int(axis));
    if (zone == 0)
        return;
    m_fire(axis, zone);
    schedule(axis, zone);
}

void GamepadScrollRepeater::schedule(GamepadAxis axis, int zone)
{
    m_timers[int(axis)] = m_clock->singleShot(std::chrono::milliseconds(kIntervalMs), [this, axis, zone] {
        m_timers.erase(int(axis)); // this timer: it has fired
        m_fire(axis, zone);
        schedule(axis, zone);
    });
}

void GamepadScrollRepeater::stop()
{
    m_timers.clear();
    m_zones.clear();
}

// The collaborators are kept as references and used again on destruction, so they must outlive the
// scope. The repeater points at m_synthesizer, which therefore has to stay declared before it.
GamepadNavigationScope::GamepadNavigationScope(Collaborators collaborators, GamepadEventSource *source,
                                               GamepadKeySynthesizer::Sink sink, Clock *clock,
                                               QObject *parent)
    : QObject(parent)
    , m_collaborators(collaborators)
    , m_source(source)
    , m_synthesizer(GamepadKeySynthesizer::kDefaultBase,
                    sink ? std::move(sink) : GamepadKeySynthesizer::applicationSink(collaborators.keys))
    , m_repeater(&m_synthesizer, clock)
    , m_guard(collaborators.keys, clock)
    , m_clock(clock ? clock : Clock::system().get())
{
}

GamepadNavigationScope::~GamepadNavigationScope()
{
    stopListening();
}

bool GamepadNavigationScope::isSupported() const
{
    return !m_collaborators.environment.isTV();
}

void GamepadNavigationScope::setEnabled(bool enabled)
{
    if (enabled != m_enabled)
        apply(enabled);
}

// Unlike setEnabled, this announces the value even when it has not changed; m_listening keeps a
// repeated start or stop from doing anything twice.
void GamepadNavigationScope::apply(bool enabled)
{
    m_enabled = enabled;
    emit platformStateChanged(enabled); // the platform hook; nothing to do on the desktop
    if (m_collaborators.environment.isTV())
        return;
    if (enabled)
        startListening();
    else
        stopListening();
}

void GamepadNavigationScope::startListening()
{
    if (m_listening || !m_source)
        return;
    m_listening = true;
    m_guard.start();
    // Button releases are dropped during suppression too, so a key held when it begins must be
    // released here or it would go on repeating.
    m_suppressorConnection = connect(&m_collaborators.suppressor, &GamepadSuppressor::depthChanged, this, [this] {
        if (m_collaborators.suppressor.suppressed())
            releaseEverything();
    });
    m_eventConnection = connect(m_source, &GamepadEventSource::gamepadEvent, this, &GamepadNavigationScope::onGamepadEvent);
    m_source->subscribe();
}

void GamepadNavigationScope::stopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    // Disconnected before unsubscribing, because a source may send held inputs back to rest as it
    // stops; releaseEverything below does that job for this scope.
    disconnect(m_eventConnection);
    // The source is a QPointer and reads as null if it was destroyed first.
    if (m_source)
        m_source->unsubscribe();
    disconnect(m_suppressorConnection);
    m_guard.stop();
    releaseEverything();
}

void GamepadNavigationScope::releaseEverything()
{
    // With the zones forgotten, a stick still pushed over presses its key again on its next event
    // once listening resumes.
    m_leftZones.clear();
    m_repeater.releaseAll();
    if (m_scrollRepeater)
        m_scrollRepeater->stop();
}

std::optional<GamepadNavKey> GamepadNavigationScope::navKeyForButton(GamepadButton button)
{
    switch (button) {
    case GamepadButton::DpadUp: return GamepadNavKey::Up;
    case GamepadButton::DpadDown: return GamepadNavKey::Down;
    case GamepadButton::DpadLeft: return GamepadNavKey::Left;
    case GamepadButton::DpadRight: return GamepadNavKey::Right;
    case GamepadButton::A: return GamepadNavKey::Select;
    case GamepadButton::B: return GamepadNavKey::Back;
    case GamepadButton::X: return GamepadNavKey::ContextMenu;
    default: return std::nullopt;
    }
}

void GamepadNavigationScope::onGamepadEvent(const GamepadEvent &event)
{
    if (m_collaborators.suppressor.suppressed())
        return;
    if (!event.isAxis) {
        const auto key = navKeyForButton(event.button);
        if (!key)
            return;
        // A release is passed on even if its press was dropped as a duplicate; the repeater
        // ignores keys it does not hold.
        if (event.value != 0.0)
            press(*key);
        else
            m_repeater.release(*key);
        return;
    }
    if (m_gate.admit(event.gamepadId, event.axis, event.value))
        onAxis(event.axis, event.value);
}

void GamepadNavigationScope::onAxis(GamepadAxis axis, double value)
{
    if (axis == GamepadAxis::RightStickX || axis == GamepadAxis::RightStickY) {
        if (!m_scrollRepeater)
            m_scrollRepeater = std::make_unique<GamepadScrollRepeater>(
                [this](GamepadAxis a, int zone) { fireScroll(a, zone); }, m_clock);
        m_scrollRepeater->onAxis(axis, value);
        return;
    }
    if (axis != GamepadAxis::LeftStickX && axis != GamepadAxis::LeftStickY)
        return;
    const int zone = gamepadAxisZone(value);
    const int previous = m_leftZones.value(int(axis), 0);
    if (zone == previous)
        return;
    m_leftZones.insert(int(axis), zone);
    const bool x = axis == GamepadAxis::LeftStickX;
    const GamepadNavKey negative = x ? GamepadNavKey::Left : GamepadNavKey::Down;
    const GamepadNavKey positive = x ? GamepadNavKey::Right : GamepadNavKey::Up;
    // The old direction is released before the new one is pressed, so a jump from 1 to -1 on X
    // releases Right and then presses Left.
    if (previous == -1)
        m_repeater.release(negative);
    else if (previous == 1)
        m_repeater.release(positive);
    if (zone == -1)
        press(negative);
    else if (zone == 1)
        press(positive);
}

void GamepadNavigationScope::press(GamepadNavKey key)
{
    const bool direction = key == GamepadNavKey::Up || key == GamepadNavKey::Down || key == GamepadNavKey::Left
        || key == GamepadNavKey::Right;
    // Only a new direction press is checked. A stick push dropped here keeps its stored zone, so
    // it stays silent until the stick changes zone.
    if (direction && !m_repeater.isHeld(key) && m_guard.shouldDrop(GamepadKeySynthesizer::logicalKeyFor(key)))
        return;
    // Only directions auto-repeat; Select, Back and ContextMenu send a single key-down however
    // long they are held.
    m_repeater.press(key, direction);
}

void GamepadNavigationScope::fireScroll(GamepadAxis axis, int zone)
{
    int dx = 0;
    int dy = 0;
    if (axis == GamepadAxis::RightStickX)
        dx = zone < 0 ? -1 : 1;
    else
        dy = zone < 0 ? 1 : -1; // stick down scrolls the content down
    if (m_scroll) {
        m_scroll(dx, dy);
        return;
    }
    QWindow *window = QGuiApplication::focusWindow();
    // The cast also gives null when no window has focus, so one check covers both cases.
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (!quickWindow)
        return;
    QQuickItem *from = quickWindow->activeFocusItem() ? quickWindow->activeFocusItem() : quickWindow->contentItem();
    FocusScroll::scrollByLine(from, dx, dy);
}

} // namespace tarvo
