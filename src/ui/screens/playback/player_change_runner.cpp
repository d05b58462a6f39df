#include "ui/screens/playback/player_change_runner.h"

#include <QLoggingCategory>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcPlayerChanges, "tarvotv.player")

} // namespace

bool PlayerChangeRunner::run(std::function<QCoro::Task<void>()> action, qint64 suppressBackMs)
{
    if (m_running)
        return false;
    m_running = true;
    emit started(suppressBackMs);
    runChange(std::move(action));
    return true;
}

QCoro::Task<void> PlayerChangeRunner::runChange(std::function<QCoro::Task<void>()> action)
{
    const FlowTicket life = m_lifetime.join();
    try {
        co_await action();
    } catch (const std::exception &error) {
        qCWarning(lcPlayerChanges) << "player change failed:" << error.what();
    }
    if (life)
        m_running = false;
}

} // namespace tarvo
