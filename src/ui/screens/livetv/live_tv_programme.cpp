/*
 * Holds the programmes on now and next for one channel and turns them into the title and time
 * lines that QML reads. clear() drops the pair and marks it as loading, then fetch() asks the
 * server in a coroutine and picks a new pair from the answer. Both publish through m_notifier, and
 * the title and time getters return empty text while their programme is unknown.
 */
#include "ui/screens/livetv/live_tv_programme.h"

#include "data/text/time_labels.h"
#include "preference/user_preferences.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <async_support/clock.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcLiveProgramme, "tarvotv.livetv.player")

LiveTvProgramme::LiveTvProgramme(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                                 QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_clock(std::move(clock))
{
    if (!m_clock)
        throw std::invalid_argument("The programme needs the clock");
    m_notifier.start();
}

LiveTvProgramme::~LiveTvProgramme() { m_lifetime.close(); }

void LiveTvProgramme::clear()
{
    m_current.reset();
    m_next.reset();
    m_loading = true;
    m_notifier.publish();
}

QCoro::Task<void> LiveTvProgramme::fetch(std::shared_ptr<MediaServerClient> client, QString channelId,
                                         std::function<bool()> stillWanted)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<Clock> clock = m_clock;
    ChannelProgrammeWindow window;
    bool failed = false;
    try {
        window = co_await fetchChannelProgrammes(std::move(client), channelId, clock->now());
    } catch (...) {
        failed = true;
        qCDebug(lcLiveProgramme) << "programme fetch failed:" << failureReason(std::current_exception());
    }
    // The ticket is tested first, as this object may have been destroyed during the wait. An
    // answer no longer wanted must leave m_loading alone too, or it would end the loading state of
    // whatever was asked for since.
    if (!alive || !stillWanted())
        co_return;
    m_loading = false;
    if (!failed) {
        // The clock is read again because time passed during the request, so the pair fits the
        // moment of arrival. A failed fetch skips this and keeps the earlier pair, which is empty
        // after clear().
        ChannelProgrammeWindow::NowNext pair = window.at(clock->now());
        m_next = std::move(pair.next);
        m_current = std::move(pair.now);
    }
    m_notifier.publish();
}

QString LiveTvProgramme::formatTime(const QDateTime &t) const
{
    return formatClockTime(t.toLocalTime(), m_preferences && m_preferences->get(PreferenceDeclarations::use24HourClock));
}

QString LiveTvProgramme::nowTitle() const { return m_current ? m_current->name : QString(); }

QString LiveTvProgramme::nowTime() const
{
    if (!m_current)
        return {};
    return formatTime(m_current->startDate) + QStringLiteral(" - ") + formatTime(m_current->endDate);
}

QString LiveTvProgramme::nextTitle() const { return m_next ? m_next->name : QString(); }

QString LiveTvProgramme::nextTime() const
{
    if (!m_next)
        return {};
    return formatTime(m_next->start) + QStringLiteral(" - ") + formatTime(m_next->end);
}

QString LiveTvProgramme::episodeTitle() const
{
    return m_current ? m_current->episodeTitle.value_or(QString()) : QString();
}

} // namespace tarvo
