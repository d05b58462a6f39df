/*
 * Resolving runs in steps: the video id is cut out of the link, one POST asks the player endpoint
 * about it, and the JSON answer is checked and searched for an address. resolveFromUrl chains
 * extractVideoId and resolve, and readPlayerAnswer does the parsing without touching the
 * resolver's state. An unusable answer and a thrown request error both end as an empty result,
 * with the thrown one written to the debug log. The HTTP client is created once in the
 * constructor, shared by the requests and closed in the destructor.
 */
#include "playback/services/youtube_stream_resolver.h"

#include "playback/services/secondary_player.h"

#include <server_core/http_client.h>

#include <QLoggingCategory>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace tarvo {

Q_LOGGING_CATEGORY(lcVideoSite, "tarvotv.playback.trailers")

namespace {

constexpr qsizetype kMaxPlayerAnswerBytes = 4 * 1024 * 1024;

bool isWebAddress(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A missing key and a value of another type both read as an empty string, so callers need no type
// check and get() is not reached on a non-string.
std::string stringOf(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "en.4" → "en"; the site names a format's audio track this way.
std::optional<QString> trackLanguage(const nlohmann::json &format)
{
    const auto track = format.find("audioTrack");
    if (track == format.end() || !track->is_object())
        return std::nullopt;
    const QString id = QString::fromStdString(stringOf(*track, "id")).section(QLatin1Char('.'), 0, 0).trimmed();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

std::optional<YouTubeStream> readPlayerAnswer(const QByteArray &body)
{
    if (body.size() > kMaxPlayerAnswerBytes)
        return std::nullopt;
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // is no object and leaves at the next check.
    const nlohmann::json answer = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!answer.is_object())
        return std::nullopt;
    const auto status = answer.find("playabilityStatus");
    if (status == answer.end() || !status->is_object() || stringOf(*status, "status") != "OK")
        return std::nullopt;
    const auto streaming = answer.find("streamingData");
    if (streaming == answer.end() || !streaming->is_object())
        return std::nullopt;
    const QString hls = QString::fromStdString(stringOf(*streaming, "hlsManifestUrl"));
    // The manifest wins over the formats whenever its address is usable, and no audio language is
    // reported with it.
    if (isWebAddress(hls))
        return YouTubeStream{hls, std::nullopt};
    // Progressive formats carry audio and video in one file; ones whose
    // address must first be deciphered have no plain "url".
    const auto formats = streaming->find("formats");
    if (formats == streaming->end() || !formats->is_array())
        return std::nullopt;
    // Points into the parsed answer, so what is needed must be copied out before the answer goes
    // out of scope.
    const nlohmann::json *best = nullptr;
    // Starting below zero lets a format without a height, counted as 0, win when nothing better is
    // listed. Of equal heights the first stays: 360, 720, 720 picks the second entry.
    int bestHeight = -1;
    for (const nlohmann::json &f : *formats) {
        if (!f.is_object() || !isWebAddress(QString::fromStdString(stringOf(f, "url"))))
            continue;
        const auto h = f.find("height");
        const int height = h != f.end() && h->is_number_integer() ? h->get<int>() : 0;
        if (height > bestHeight) {
            best = &f;
            bestHeight = height;
        }
    }
    if (!best)
        return std::nullopt;
    return YouTubeStream{QString::fromStdString(stringOf(*best, "url")), trackLanguage(*best)};
}

} // namespace

YouTubeStreamResolver::YouTubeStreamResolver(Options options) : m_options(std::move(options))
{
    BaseOptions base;
    base.baseUrl = m_options.playerBaseUrl;
    // These limits are set per phase; the deadline in resolve bounds the phases together.
    base.connectTimeout = Milliseconds(kResolveTimeoutMs);
    base.receiveTimeout = Milliseconds(kResolveTimeoutMs);
    base.sendTimeout = Milliseconds(kResolveTimeoutMs);
    m_http = HttpClient::create(base);
}

YouTubeStreamResolver::~YouTubeStreamResolver() { m_http->close(true); }

std::optional<QString> YouTubeStreamResolver::extractVideoId(const QString &link, const Options &options)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    // A link without a scheme, such as "youtu.be/abc", parses as a bare path with no host and
    // yields no id.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString host = url.host().toLower();
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    std::optional<QString> id;
    if (host.contains(options.shortHost)) {
        if (!segments.isEmpty())
            id = segments.front();
    } else if (host.contains(options.mainHost)) {
        const QUrlQuery query(url);
        // The presence of "v" decides, not its value: "watch?v=" does not fall back to the path
        // and ends as no id at the blank check below.
        if (query.hasQueryItem(QStringLiteral("v"))) {
            id = query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
        } else {
            // The bound keeps segments[i + 1] in range: "/embed/abc" gives "abc", while "/embed"
            // alone gives nothing.
            for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
                if (segments[i] == QLatin1String("embed") || segments[i] == QLatin1String("shorts")
                    || segments[i] == QLatin1String("v")) {
                    id = segments[i + 1];
                    break;
                }
            }
        }
    }
    if (id && id->trimmed().isEmpty())
        return std::nullopt;
    return id;
}

QCoro::Task<std::optional<YouTubeStream>> YouTubeStreamResolver::resolveFromUrl(QString link)
{
    const std::optional<QString> id = extractVideoId(link, m_options);
    if (!id)
        co_return YouTubeStream{link, std::nullopt};
    co_return co_await resolve(*id);
}

QCoro::Task<std::optional<YouTubeStream>> YouTubeStreamResolver::resolve(QString videoId)
{
    if (videoId.trimmed().isEmpty())
        co_return std::nullopt;
    RequestOptions request;
    request.method = "POST";
    request.path = QStringLiteral("/youtubei/v1/player");
    request.responseType = ResponseType::bytes;
    // Checked as the answer arrives (its declared length and every read), not after it was buffered.
    request.maxBodyBytes = kMaxPlayerAnswerBytes;
    request.setJsonBody(nlohmann::json{
        {"videoId", videoId.toStdString()},
        {"context", {{"client", {{"clientName", "ANDROID"}, {"clientVersion", "19.09.37"}, {"hl", "en"}}}}}});
    // One deadline for the whole answer.
    auto cancel = CancelToken::create();
    request.cancelToken = cancel;
    // Held in the coroutine's frame, so the client outlives the wait; no member is read after the
    // co_await.
    const std::shared_ptr<HttpClient> http = m_http;
    const std::shared_ptr<Clock> clock = m_options.clock ? m_options.clock : Clock::system();
    // Must stay in scope until the answer is in. The callback holds only the token, not the
    // resolver.
    const std::unique_ptr<Timer> deadline = clock->singleShot(
        std::chrono::milliseconds(kResolveTimeoutMs), [cancel] { cancel->cancel(QStringLiteral("time-out")); });
    try {
        const HttpResponse response = co_await http->fetch(std::move(request));
        co_return readPlayerAnswer(response.rawBody);
    } catch (const std::exception &error) {
        qCDebug(lcVideoSite) << "video not resolved:" << error.what();
    }
    co_return std::nullopt;
}

// A missing language is passed on as an empty string, and an error from the player is logged here
// instead of reaching the caller.
void YouTubeStreamResolver::preferAudioLanguage(SecondaryPlayer &player, const std::optional<QString> &language)
{
    try {
        player.preferAudioLanguage(language.value_or(QString()));
    } catch (const std::exception &error) {
        qCDebug(lcVideoSite) << "audio language not set:" << error.what();
    }
}

} // namespace tarvo
