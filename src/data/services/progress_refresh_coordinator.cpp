/*
 * Turns server events and timer ticks into spaced runs of the refresh action. Socket messages and
 * connection signals go through changed(), which sets the dirty flag and asks schedule() for a
 * run; the fallback timer does the same without the change callback. schedule() starts the
 * debounce when the coordinator is active, enabled, dirty and idle, and the debounce starts run().
 * When a run ends, runEnded() calls schedule() again, so a change that came in meanwhile gets a
 * run of its own.
 */
#include "data/services/progress_refresh_coordinator.h"

#include "auth/services/socket_handler.h"
#include <async_support/clock.h>
#include <async_support/flow_guard.h>
#include "data/services/user_data_sync.h"

#include <QPointer>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProgressRefresh, "tarvotv.data.progress")

namespace tarvo {

ProgressRefreshCoordinator::ProgressRefreshCoordinator(SocketHandler &socket, EnabledTest enabled,
                                                       ChangeCallback onChange, RefreshAction refresh, QString userId,
                                                       std::shared_ptr<Clock> timers, QObject *parent)
    : QObject(parent), m_userId(std::move(userId)), m_enabled(std::move(enabled)), m_onChange(std::move(onChange)),
      m_refresh(std::move(refresh)), m_timers(timers ? std::move(timers) : Clock::system())
{
    m_messages = connect(&socket, &SocketHandler::events, this,
                         [this](const ServerWebSocketMessage &message) { handleMessage(message); });
    m_connections = connect(&socket, &SocketHandler::connections, this, [this] { changed(true); });
    m_debounce = m_timers->createTimer(TimerAccuracy::precise);
    m_fallback = m_timers->createTimer(TimerAccuracy::precise);
    m_fallback->start(kFallback, true, [this] { onFallback(); });
}

ProgressRefreshCoordinator::~ProgressRefreshCoordinator() { dispose(); }

bool ProgressRefreshCoordinator::debouncePending() const { return m_debounce && m_debounce->isActive(); }

void ProgressRefreshCoordinator::handleMessage(const ServerWebSocketMessage &message)
{
    if (std::holds_alternative<LibraryChangedMessage>(message)) {
        changed(true);
        return;
    }
    const auto *userData = std::get_if<UserDataChangedMessage>(&message);
    if (userData && UserDataSync::normalizeUserId(userData->userId) == UserDataSync::normalizeUserId(m_userId))
        changed(false);
}

void ProgressRefreshCoordinator::changed(bool libraryChanged)
{
    // While the enabled test says no, a change is dropped, not remembered: neither the callback
    // nor the dirty flag sees it.
    if (m_disposed || !m_enabled())
        return;
    if (m_onChange)
        m_onChange(libraryChanged);
    m_dirty = true;
    schedule();
}

void ProgressRefreshCoordinator::schedule()
{
    if (m_disposed || !m_active || !m_dirty || m_running)
        return;
    // A pending debounce is not restarted: events at 0 s, 1 s and 1.9 s lead to one run at 2 s, so
    // a steady stream can't push the reload off.
    if (!m_enabled() || m_debounce->isActive())
        return;
    m_debounce->start(kDebounce, false, [this] { run(); });
}

void ProgressRefreshCoordinator::onFallback()
{
    if (!m_active || m_running || m_disposed || !m_enabled())
        return;
    m_dirty = true;
    schedule();
}

void ProgressRefreshCoordinator::setActive(bool active)
{
    if (m_disposed || m_active == active)
        return;
    m_active = active;
    if (active)
        schedule();
    else
        m_debounce->stop();
}

QCoro::Task<void> ProgressRefreshCoordinator::run()
{
    if (m_disposed || !m_active || !m_enabled())
        co_return;
    m_running = true;
    // Cleared before the refresh starts, so a change that arrives while it is awaited sets the
    // flag again and runEnded() schedules another run.
    m_dirty = false;
    // The coordinator can be destroyed while the refresh is awaited; the ticket is tested before
    // members are touched again.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    co_await refreshQuietly();
    if (alive)
        runEnded();
}

QCoro::Task<void> ProgressRefreshCoordinator::refreshQuietly()
{
    // The exception has to end here: if it left run(), m_running would stay true and schedule()
    // would refuse from then on.
    try {
        co_await m_refresh();
    } catch (const std::exception &) {
        // The rows keep what they showed; the schedule goes on.
        qCDebug(lcProgressRefresh).noquote() << "progress refresh failed:" << failureReason();
    }
}

void ProgressRefreshCoordinator::runEnded()
{
    m_running = false;
    schedule();
}

void ProgressRefreshCoordinator::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_debounce->stop();
    m_fallback->stop();
    disconnect(m_messages);
    disconnect(m_connections);
}

} // namespace tarvo
