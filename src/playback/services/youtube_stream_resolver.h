#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class HttpClient;
class SecondaryPlayer;

// A playable address of a video-site video and the audio language the site
// reports for it.
struct YouTubeStream {
    QString url;
    std::optional<QString> audioLanguage;
    bool operator==(const YouTubeStream &) const = default;
};

struct YouTubeResolverOptions {
    // The site's address for the player endpoint: a setting, so tests point
    // it at a loopback server.
    QString playerBaseUrl = QStringLiteral("https://www.youtube.com");
    // Links whose host contains one of these name the site.
    QString shortHost = QStringLiteral("youtu.be");
    QString mainHost = QStringLiteral("youtube.com");
    // What the answer's deadline waits on; none: the system's.
    std::shared_ptr<Clock> clock;
};

// Turns video-site links into playable stream addresses through the site's
// player endpoint (POST "/youtubei/v1/player" with the video id): the HLS
// manifest when the site offers one, else the highest progressive format
// with a plain address. Only http and https addresses come back.
class YouTubeStreamResolver {
public:
    using Options = YouTubeResolverOptions;
    static constexpr qint64 kResolveTimeoutMs = 8000;

    explicit YouTubeStreamResolver(Options options = {});
    ~YouTubeStreamResolver();
    YouTubeStreamResolver(const YouTubeStreamResolver &) = delete;
    YouTubeStreamResolver &operator=(const YouTubeStreamResolver &) = delete;

    // The video id of a site link: on the short host the first path segment;
    // on the main host the "v" query value, else the segment after "embed",
    // "shorts" or "v"; none for other links and ones that do not parse.
    static std::optional<QString> extractVideoId(const QString &link, const Options &options = {});
    // A site link resolved (none on failure or time-out); any other link as
    // it is, unresolved.
    QCoro::Task<std::optional<YouTubeStream>> resolveFromUrl(QString link);
    // Within 8 s; none on a time-out or any failure.
    QCoro::Task<std::optional<YouTubeStream>> resolve(QString videoId);
    // The player's preferred audio language; none clears it. Never fails.
    static void preferAudioLanguage(SecondaryPlayer &player, const std::optional<QString> &language);

private:
    Options m_options;
    std::shared_ptr<HttpClient> m_http;
};

} // namespace tarvo
