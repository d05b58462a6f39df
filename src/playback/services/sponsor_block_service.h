#pragma once

#include "playback/services/sponsor_block_skip_session.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tarvo {

class HttpClient;
class Clock;

// A client of the public segment-skipping service with a cache of its own:
// the skip segments of a trailer by its video-site id. Each trailer screen
// makes its own instance.
class SponsorBlockService {
public:
    static constexpr const char *kDefaultBaseUrl = "https://sponsor.ajay.app";
    static constexpr qint64 kCacheMs = 12 * 60 * 60 * 1000;
    static constexpr qint64 kEmptyCacheMs = 30 * 60 * 1000;
    static constexpr qint64 kTimeoutMs = 4000;

    // The base address is a setting: tests point it at a loopback server.
    explicit SponsorBlockService(QString baseUrl = QString::fromLatin1(kDefaultBaseUrl),
                                 std::shared_ptr<Clock> clock = nullptr);
    ~SponsorBlockService();
    SponsorBlockService(const SponsorBlockService &) = delete;
    SponsorBlockService &operator=(const SponsorBlockService &) = delete;

    // The categories asked for, in this order.
    static const QStringList &categories();
    // The segments of the video, from the cache while it holds them; never
    // fails: an empty list on any failure (kept for the shorter time).
    QCoro::Task<QList<SponsorSegment>> fetchSegments(QString videoId);

private:
    struct Cached {
        QList<SponsorSegment> segments;
        qint64 expiresAt = 0;
    };

    std::shared_ptr<HttpClient> m_http;
    std::shared_ptr<Clock> m_clock;
    QHash<QString, Cached> m_cache;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
