#include "playback/services/sponsor_block_service.h"

#include <async_support/clock.h>

#include <server_core/http_client.h>

#include <QLoggingCategory>

#include <nlohmann/json.hpp>
#include <async_support/co_return_copy.h>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSegmentSkipping, "tarvotv.playback.trailers")

namespace {

// An answer this large is not a segment list.
constexpr qsizetype kMaxSegmentAnswerBytes = 1024 * 1024;

QList<SponsorSegment> readSegments(const QByteArray &body)
{
    QList<SponsorSegment> out;
    if (body.size() > kMaxSegmentAnswerBytes)
        return out;
    const nlohmann::json answer = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!answer.is_array())
        return out;
    for (const nlohmann::json &entry : answer) {
        if (!entry.is_object())
            continue;
        const auto range = entry.find("segment");
        if (range == entry.end() || !range->is_array() || range->size() != 2 || !(*range)[0].is_number()
            || !(*range)[1].is_number())
            continue;
        SponsorSegment s;
        s.startSeconds = (*range)[0].get<double>();
        s.endSeconds = (*range)[1].get<double>();
        if (!(s.endSeconds > s.startSeconds) || s.startSeconds < 0)
            continue;
        s.id = QString::fromStdString(entry.value("UUID", std::string()));
        s.category = QString::fromStdString(entry.value("category", std::string()));
        out << s;
    }
    return out;
}

} // namespace

SponsorBlockService::SponsorBlockService(QString baseUrl, std::shared_ptr<Clock> clock)
    : m_clock(clock ? std::move(clock) : Clock::system())
{
    BaseOptions options;
    options.baseUrl = baseUrl;
    options.connectTimeout = Milliseconds(kTimeoutMs);
    options.receiveTimeout = Milliseconds(kTimeoutMs);
    m_http = HttpClient::create(options);
}

SponsorBlockService::~SponsorBlockService() { m_http->close(true); }

const QStringList &SponsorBlockService::categories()
{
    static const QStringList list{QStringLiteral("sponsor"), QStringLiteral("selfpromo"), QStringLiteral("interaction"),
                                  QStringLiteral("intro"),   QStringLiteral("outro"),     QStringLiteral("preview"),
                                  QStringLiteral("music_offtopic"), QStringLiteral("filler")};
    return list;
}

QCoro::Task<QList<SponsorSegment>> SponsorBlockService::fetchSegments(QString videoId)
{
    videoId = videoId.trimmed();
    if (videoId.isEmpty())
        co_return {};
    const auto cached = m_cache.constFind(videoId);
    if (cached != m_cache.constEnd() && m_clock->elapsedMs() < cached->expiresAt)
        co_return copyOf(cached->segments);

    nlohmann::json categories = nlohmann::json::array();
    for (const QString &c : SponsorBlockService::categories())
        categories.push_back(c.toStdString());
    RequestOptions request;
    request.path = QStringLiteral("/api/skipSegments");
    request.query.add(QStringLiteral("videoID"), videoId);
    request.query.add(QStringLiteral("categories"), QString::fromStdString(categories.dump()));
    request.responseType = ResponseType::bytes;
    // Checked as the answer arrives (its declared length and every read), not after it was buffered.
    request.maxBodyBytes = kMaxSegmentAnswerBytes;
    // No segments is a 404 of its own.
    request.validateStatus = [](int status) { return (status >= 200 && status < 300) || status == 404; };

    const FlowTicket life = m_lifetime.join();
    const std::shared_ptr<HttpClient> http = m_http;
    QList<SponsorSegment> segments;
    try {
        const HttpResponse response = co_await http->fetch(std::move(request));
        if (response.statusCode == 200)
            segments = readSegments(response.rawBody);
    } catch (const std::exception &error) {
        qCDebug(lcSegmentSkipping) << "skip segments unavailable:" << error.what();
    }
    if (!life)
        co_return segments;
    m_cache.insert(videoId, Cached{segments, m_clock->elapsedMs() + (segments.isEmpty() ? kEmptyCacheMs : kCacheMs)});
    co_return segments;
}

} // namespace tarvo
