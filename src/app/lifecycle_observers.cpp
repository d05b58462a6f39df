/*
 * Maps Qt's application states and the quit signal onto AppLifecycleState and passes them to
 * handle(), which runs the hooks that fit the state in a fixed order and emits foregroundChanged
 * last. Each hook is tested before it is called, so any of them may be left empty. The only state
 * carried between calls is the time of the last capability refresh and the flag of a running
 * preference flush.
 */
#include "app/lifecycle_observers.h"

#include <QGuiApplication>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLifecycle, "tarvotv.lifecycle")

namespace tarvo {

LifecycleObservers::LifecycleObservers(Hooks hooks, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_clock(clock ? std::move(clock) : Clock::system())
{
}

void LifecycleObservers::attachToApplication()
{
    // The cast gives null when there is no application object or only a non-GUI one; nothing is
    // connected then, and handle() can still be called directly.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Having this as context ends the connection with the observer. A second attach would add a
    // second set of connections and run the hooks twice for each change.
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        switch (state) {
        case Qt::ApplicationActive:
            handle(AppLifecycleState::Resumed);
            break;
        case Qt::ApplicationInactive:
            handle(AppLifecycleState::Inactive);
            break;
        case Qt::ApplicationHidden:
            handle(AppLifecycleState::Hidden);
            break;
        case Qt::ApplicationSuspended:
            handle(AppLifecycleState::Paused);
            break;
        }
    });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { handle(AppLifecycleState::Detached); });
}

void LifecycleObservers::handle(AppLifecycleState state)
{
    const bool pausedOrDetached = state == AppLifecycleState::Paused || state == AppLifecycleState::Detached;
    // Preference flush.
    if (pausedOrDetached && !m_flushing)
        flushPreferences();
    // Image cache.
    if (state == AppLifecycleState::Resumed && m_hooks.sweepImageCachesThrottled)
        m_hooks.sweepImageCachesThrottled();
    if (pausedOrDetached && m_hooks.flushImageCacheIndex)
        m_hooks.flushImageCacheIndex();
    // Capabilities.
    if (state == AppLifecycleState::Resumed) {
        const qint64 now = m_clock->elapsedMs();
        const qint64 interval = std::chrono::milliseconds(kCapabilityRefreshInterval).count();
        // The first resume refreshes because no time is stored yet. After a refresh at 10000 ms, a
        // resume at 25000 is skipped (15000 < 30000) and one at 40000 runs. Skipped resumes leave
        // the stored time alone, so frequent switching cannot put a refresh off for ever.
        if (!m_lastCapabilityRefreshMs || now - *m_lastCapabilityRefreshMs >= interval) {
            m_lastCapabilityRefreshMs = now;
            if (m_hooks.refreshCapabilities)
                m_hooks.refreshCapabilities();
        }
    }
    // Automatic downloads.
    if (state == AppLifecycleState::Resumed && m_hooks.autoDownloadResumed)
        m_hooks.autoDownloadResumed();
    // Retro artwork.
    if (state == AppLifecycleState::Resumed && m_hooks.retroArtworkResumed)
        m_hooks.retroArtworkResumed();
    // The polls of the achievements plugin and of an open chat.
    if (state == AppLifecycleState::Resumed)
        emit foregroundChanged(true);
    else if (state == AppLifecycleState::Hidden || state == AppLifecycleState::Paused)
        emit foregroundChanged(false);
}

// handle() drops the returned task, so failures have to be caught in here; nobody awaits the
// result.
QCoro::Task<> LifecycleObservers::flushPreferences()
{
    if (!m_hooks.flushPreferenceWrites)
        co_return;
    m_flushing = true;
    try {
        co_await m_hooks.flushPreferenceWrites();
    } catch (...) {
        // Retried at the next pause.
        qCWarning(lcLifecycle).noquote() << "preference writes not flushed:" << failureReason();
    }
    // Reached after success and failure alike; a flag left set would make handle() skip every
    // later flush.
    m_flushing = false;
}

} // namespace tarvo
