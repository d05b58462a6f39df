/*
 * Grants permits while no blocker is set and cancels the outstanding ones when a blocker appears.
 * Both setters reduce their input to one on/off state per blocker and hand it to setBlocked, which
 * changes the list, cancels through each permit's signal and then runs the gate's listeners. A
 * permit knows its gate only weakly and signs off when disposed or destroyed, so either may go
 * first. Nothing here locks, so a gate with its permits and signals belongs to one thread.
 */
#include "data/games/retro_artwork_gate.h"

#include <algorithm>

namespace tarvo::games {

QString retroArtworkBlockerName(RetroArtworkBlocker blocker)
{
    return blocker == RetroArtworkBlocker::gameplay ? QStringLiteral("gameplay") : QStringLiteral("coveredRoute");
}

namespace {
std::string cancelledText(const std::optional<QString> &reason)
{
    if (!reason)
        return "Retro artwork activity was cancelled";
    return "Retro artwork activity was cancelled: " + reason->toStdString();
}
} // namespace

RetroArtworkCancelledException::RetroArtworkCancelledException(std::optional<QString> reason)
    : std::runtime_error(cancelledText(reason))
    , m_reason(std::move(reason))
{
}

int RetroArtworkCancellationSignal::addListener(Listener listener)
{
    if (m_cancelled) {
        listener();
        // Real handles start at 1, so passing -1 to removeListener matches nothing.
        return -1;
    }
    m_listeners.emplace_back(++m_next, std::move(listener));
    return m_next;
}

void RetroArtworkCancellationSignal::removeListener(int handle)
{
    std::erase_if(m_listeners, [handle](const auto &entry) { return entry.first == handle; });
}

void RetroArtworkCancellationSignal::throwIfCancelled() const
{
    if (m_cancelled)
        throw RetroArtworkCancelledException(m_reason);
}

void RetroArtworkCancellationSignal::cancel(const QString &reason)
{
    if (m_cancelled)
        return;
    // Set before the listeners run: a nested cancel returns at once, and a listener added
    // meanwhile runs immediately.
    m_cancelled = true;
    m_reason = reason;
    std::vector<std::pair<int, Listener>> listeners;
    listeners.swap(m_listeners);
    for (const auto &entry : listeners)
        entry.second();
}

RetroArtworkActivityPermit::RetroArtworkActivityPermit(std::weak_ptr<RetroArtworkActivityGate> gate)
    : m_gate(std::move(gate))
{
}

RetroArtworkActivityPermit::~RetroArtworkActivityPermit() { dispose(); }

void RetroArtworkActivityPermit::dispose()
{
    if (m_released)
        return;
    m_released = true;
    // Finds nothing once the gate is gone, and there is then no set to leave.
    if (auto gate = m_gate.lock())
        gate->release(this);
}

std::shared_ptr<RetroArtworkActivityGate> RetroArtworkActivityGate::create()
{
    return std::shared_ptr<RetroArtworkActivityGate>(new RetroArtworkActivityGate());
}

bool RetroArtworkActivityGate::isBlockedBy(RetroArtworkBlocker blocker) const
{
    return std::find(m_blockers.begin(), m_blockers.end(), blocker) != m_blockers.end();
}

std::shared_ptr<RetroArtworkActivityPermit> RetroArtworkActivityGate::tryAcquire()
{
    if (!isOpen())
        return nullptr;
    std::shared_ptr<RetroArtworkActivityPermit> permit(new RetroArtworkActivityPermit(weak_from_this()));
    m_permits.push_back(permit);
    m_permitKeys.push_back(permit.get());
    return permit;
}

void RetroArtworkActivityGate::release(RetroArtworkActivityPermit *permit)
{
    // Searches by raw pointer because a permit released from its destructor can no longer be
    // locked through its weak pointer. Both vectors keep the same order, so one index serves both.
    const auto it = std::find(m_permitKeys.begin(), m_permitKeys.end(), permit);
    if (it == m_permitKeys.end())
        return;
    const auto index = it - m_permitKeys.begin();
    m_permitKeys.erase(it);
    m_permits.erase(m_permits.begin() + index);
}

void RetroArtworkActivityGate::setGameplayActive(bool active)
{
    // Calls nest: true, true, false leaves depth 1 and the gate still blocked. A surplus false
    // stays at 0.
    m_gameplayDepth = std::max(0, m_gameplayDepth + (active ? 1 : -1));
    setBlocked(RetroArtworkBlocker::gameplay, m_gameplayDepth > 0);
}

void RetroArtworkActivityGate::setRouteCovered(bool covered, const void *observer)
{
    // An observer counts once however often it reports being covered, so a single uncover takes it
    // out.
    const auto it = std::find(m_coveringObservers.begin(), m_coveringObservers.end(), observer);
    if (covered && it == m_coveringObservers.end())
        m_coveringObservers.push_back(observer);
    else if (!covered && it != m_coveringObservers.end())
        m_coveringObservers.erase(it);
    setBlocked(RetroArtworkBlocker::coveredRoute, !m_coveringObservers.empty());
}

int RetroArtworkActivityGate::addListener(Listener listener)
{
    m_listeners.emplace_back(++m_nextListener, std::move(listener));
    return m_nextListener;
}

void RetroArtworkActivityGate::removeListener(int handle)
{
    std::erase_if(m_listeners, [handle](const auto &entry) { return entry.first == handle; });
}

void RetroArtworkActivityGate::setBlocked(RetroArtworkBlocker blocker, bool active)
{
    const auto it = std::find(m_blockers.begin(), m_blockers.end(), blocker);
    if (active) {
        if (it != m_blockers.end())
            return;
        m_blockers.push_back(blocker);
        // A copy, since a cancelled permit's listeners may dispose permits and so edit m_permits.
        // The blocker is already listed, so tryAcquire answers null to them.
        const auto permits = m_permits;
        for (const auto &weak : permits) {
            if (auto permit = weak.lock())
                permit->cancel(retroArtworkBlockerName(blocker));
        }
    } else {
        if (it == m_blockers.end())
            return;
        m_blockers.erase(it);
    }
    // Also reached when one blocker leaves and the other remains, so listeners have to ask
    // isOpen() themselves.
    const auto listeners = m_listeners;
    for (const auto &entry : listeners)
        entry.second();
}

} // namespace tarvo::games
