/*
 * Answers bandwidth queries from a table of figures keyed by server address and refreshes old
 * entries with a detached download test. A query returns the figure it found, even a stale one,
 * and the new result serves later queries. The running flag keeps queries from starting a second
 * test for the same address.
 */
#include "playback/services/auto_bitrate_service.h"

#include <async_support/clock.h>
#include "async_support/detached_task.h"

#include <server_core/api/playback_api.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAutoBitrate, "tarvotv.playback.bitrate")

namespace {

QCoro::Task<void> measureInBackground(AutoBitrateService &service, std::shared_ptr<MediaServerClient> client)
{
    co_await service.measure(std::move(client));
}

} // namespace

AutoBitrateService::AutoBitrateService(ServerClient clientOf, std::shared_ptr<Clock> clock)
    : m_clientOf(std::move(clientOf)), m_clock(clock ? std::move(clock) : Clock::system())
{
}

std::optional<qint64> AutoBitrateService::measuredBpsFor(const QString &serverId)
{
    std::shared_ptr<MediaServerClient> client;
    try {
        client = m_clientOf ? m_clientOf(serverId) : nullptr;
    } catch (const std::exception &error) {
        qCDebug(lcAutoBitrate) << "no client of the server:" << error.what();
    }
    if (!client)
        return std::nullopt;
    const Figure figure = m_figures.value(client->baseUrl());
    const qint64 age = m_clock->elapsedMs() - figure.measuredAt;
    // A time of 0 means never measured. With a figure the entry lasts 600,000 ms, after a failure
    // 60,000 ms.
    const bool stale = figure.measuredAt == 0 || age >= (figure.bps ? kFreshForMs : kRetryAfterMs);
    if (stale && !figure.running)
        runDetached(measureInBackground(*this, client), lcAutoBitrate, "bandwidth measurement");
    return figure.bps;
}

QCoro::Task<std::optional<qint64>> AutoBitrateService::measure(std::shared_ptr<MediaServerClient> client)
{
    if (!client)
        co_return std::nullopt;
    const FlowTicket life = m_lifetime.join();
    const QString server = client->baseUrl();
    // Set before the first suspension, so a query made during the download sees it; the old figure
    // stays readable meanwhile.
    m_figures[server].running = true;
    const qint64 started = m_clock->elapsedMs();
    std::optional<qint64> bps;
    try {
        const qint64 bytes = co_await client->playbackApi().getBitrateTestBytes(kProbeBytes);
        // The ticket is checked after the wait and before any member is touched, since the service
        // may be gone by then.
        if (!life)
            co_return std::nullopt;
        // At least a millisecond: a coarse clock may not have moved.
        const qint64 elapsed = std::max<qint64>(1, m_clock->elapsedMs() - started);
        // 1,000,000 bytes in 400 ms give 8,000,000 * 1000 / 400 = 20,000,000 bit/s. An empty
        // answer leaves no figure and counts as a failure.
        if (bytes > 0)
            bps = bytes * 8 * 1000 / elapsed;
    } catch (const std::exception &error) {
        if (!life)
            co_return std::nullopt;
        qCDebug(lcAutoBitrate) << "bitrate test failed:" << error.what();
    }
    // Looked up again, because a reference held across the wait could dangle once the hash grows.
    Figure &figure = m_figures[server];
    figure.running = false;
    // At least 1, as 0 is reserved for "never measured".
    figure.measuredAt = std::max<qint64>(1, m_clock->elapsedMs());
    figure.bps = bps;
    qCDebug(lcAutoBitrate) << "measured" << (bps ? *bps : -1) << "bit/s";
    co_return bps;
}

} // namespace tarvo
