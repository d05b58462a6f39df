#pragma once

// Where the home media bar's trailer preview of a slide comes from: a
// trailer file stored on the server first (the one whose audio speaks the
// preferred language), resolved to a stream with its request headers; else
// the slide's remote trailer links in order, a video-site link resolved to a
// stream of the site and sent with exactly two headers, any other link
// played as it is. Every step has a time limit on the clock.

#include "data/models/item_records.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;
class MediaServerClient;
class MediaStreamResolver;
class YouTubeStreamResolver;

struct TrailerCandidate {
    QString url;
    QMap<QString, QString> headers;
    QString audioLanguage; // the site's report for a video-site stream, else empty
    QString videoId;       // a video-site stream's id (for segment skipping), else empty
    bool operator==(const TrailerCandidate &) const = default;
};

struct MediaBarTrailerSourcesCollaborators {
    // The client of a slide's server (its id or base URL); the active one for
    // an empty id or an unknown server. None while signed out.
    std::function<std::shared_ptr<MediaServerClient>(const QString &serverId)> clientFor;
    // The stream resolver of a client's server kind.
    std::function<std::shared_ptr<MediaStreamResolver>(const std::shared_ptr<MediaServerClient> &)> resolverFor;
    // What the player tells servers it can play.
    std::function<nlohmann::json()> deviceProfile;
    std::shared_ptr<YouTubeStreamResolver> videoSite; // required
    std::function<QString()> preferredAudioLanguage;  // "pref_audio_language"
    std::shared_ptr<Clock> clock;                     // the system clock when absent
};

class MediaBarTrailerSources {
public:
    static constexpr std::chrono::milliseconds kResolveLimit{10000};
    // The user agent and referrer a video-site stream is opened with.
    static const QString &videoSiteUserAgent();
    static const QString &videoSiteReferrer();

    // Raises std::invalid_argument without the video-site resolver.
    explicit MediaBarTrailerSources(MediaBarTrailerSourcesCollaborators collaborators);

    // None when no trailer can be played; never fails.
    QCoro::Task<std::optional<TrailerCandidate>> find(QString itemId, QString serverId,
                                                      RemoteTrailerLinkList remoteTrailers) const;

    struct Parts;

private:
    std::shared_ptr<const Parts> m_parts;
};

} // namespace tarvo
